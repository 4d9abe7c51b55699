/*
 * Shows a cluster tree as a dendrogram and lets the user save or print it. draw() finds or creates
 * the one registered window, shows it and has dendr() paint on Picture1, which both buttons then
 * work from. Closing the window and unloadIfLoaded() both end in release(), so a later draw()
 * starts with a new window.
 */
#include "stats/multivariate/FrmDENDR.h"

#include <QCloseEvent>
#include <QPushButton>

#include "app/WindowOf.h"
#include "platform/PictureBox.h"
#include "platform/PlainMessage.h"
#include "platform/Twips.h"
#include "printing/WindowPrint.h"
#include "speech/SpeakingWindow.h"
#include "speech/WindowRelease.h"
#include "stats/frmBMP.h"

namespace vok {

FrmDENDR* FrmDENDR::existing(Program& p) {
  return existingWindow<FrmDENDR>(p);
}

FrmDENDR* FrmDENDR::draw(Program& p, const ClusterTree& t, const DendrogramTexts& texts) {
  FrmDENDR* w = existing(p);
  if (!w) {
    w = new FrmDENDR(p);
    keepWindow(p, w);
  }
  w->show();
  w->raise();
  dendr(*w->Picture1, t, texts);
  return w;
}

void FrmDENDR::unloadIfLoaded(Program& p) {
  if (FrmDENDR* w = existing(p)) w->release();
}

FrmDENDR::FrmDENDR(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("FrmDENDR"));
  setWindowTitle(QStringLiteral("デンドログラム"));
  // The picture box is measured in twips, the buttons below in pixels. The top 480 twips are left
  // free for the button strip.
  Picture1 = new PictureBox(this, 8415, 7335);
  Picture1->setGeometryTw(0, 480, 8415, 7335);
  Picture1->setBackColor(SysColor::Window);
  Picture1->setToolTip(QStringLiteral("グラフが切れる場合はフォーム枠をドラッグして広げてください。"));
  Command1 = new QPushButton(QStringLiteral("bmp保存"), this);
  Command2 = new QPushButton(QStringLiteral("印刷"), this);
  Command1->setGeometry(8, 4, 100, 24);
  Command2->setGeometry(116, 4, 100, 24);
  setTabOrder(Command1, Command2);
  connect(Command1, &QPushButton::clicked, this, [this] { savePicture(); });
  connect(Command2, &QPushButton::clicked, this, [this] { printForm(); });
  // The picture box keeps its size when the window is resized.
  resize(8415 / kTwipsPerPixel + 8, (480 + 7335) / kTwipsPerPixel + 8);
  speaking_ = new SpeakingWindow(p, this);
  speaking_->watchAll();
}

FrmDENDR::~FrmDENDR() {
  forgetWindow(p_, this);
}

void FrmDENDR::savePicture() { frmBMP::saveFrom(p_, Picture1, false); }

void FrmDENDR::printForm() {
  // The drawn image becomes the box's picture only while the window prints. clearPicture() must be
  // reached after a failed print as well, so do not return early between the two.
  Picture1->setPicture(Picture1->image());
  if (!printWindow(p_, this)) plainMessage(QStringLiteral("フォームの印刷ができません。"), QString());
  Picture1->clearPicture();
}

// The registration goes before the window does, so existing() cannot return one that is being
// unloaded.
void FrmDENDR::release() {
  forgetWindow(p_, this);
  unloadWindow(this);
}

void FrmDENDR::closeEvent(QCloseEvent* e) {
  release();
  e->accept();
}

}  // namespace vok
