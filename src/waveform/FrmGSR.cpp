/*
 * Shows a waveform file as traces in a picture, one screenful at a time, with buttons to draw,
 * continue, clear, print and save. The shared state is gsr, which holds the file name, header,
 * start sample and a ready flag, together with a reader of its own. The first display prepares gsr
 * from the header, while later ones take the start sample from the parameter window; both end in
 * drawScreen. That step writes the last drawn sample into a label of the parameter window, and the
 * continue button reads it back from there, so a screen must have been drawn before the next can
 * follow.
 */
#include "waveform/FrmGSR.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "app/WindowOf.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/PictureBox.h"
#include "platform/PlainInput.h"
#include "platform/PlainMessage.h"
#include "printing/PrintingState.h"
#include "printing/WindowPrint.h"
#include "store/TextHelpers.h"
#include "waveform/PictureFile.h"
#include "waveform/WaveformWindows.h"
#include "waveform/frmCAL.h"
#include "waveform/frmM.h"
#include "waveform/frmPARA.h"

namespace vok {
namespace {

const QString kHeaderMessage = QStringLiteral("ﾃﾞｰﾀ数、ｻﾝﾌﾟﾘﾝｸﾞｲﾝﾀｰﾊﾞﾙ等を記述したﾍｯﾀﾞｰﾌｧｲﾙがありません");
const QString kHeaderTitle = QStringLiteral("ﾍｯﾀﾞｰﾌｧｲﾙなし");

}  // namespace

QString viewerMessageTitle() { return QGuiApplication::applicationDisplayName(); }

FrmGSR* FrmGSR::existing(Program& p) {
  return existingWindow<FrmGSR>(p);
}

// Creates the window on first use and registers it with keepWindow, so later calls get the same
// one until the destructor takes it out of the register.
FrmGSR* FrmGSR::instance(Program& p) {
  FrmGSR* w = existing(p);
  if (!w) {
    w = new FrmGSR(p);
    keepWindow(p, w);
  }
  return w;
}

FrmGSR::FrmGSR(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("FrmGSR"));
  setWindowTitle(QStringLiteral("波形表示"));

  Label3 = new QLabel(QStringLiteral("ﾌｧｲﾙ"), this);
  Text1 = new QLineEdit(QStringLiteral("Text1"), this);
  Label3->setBuddy(Text1);
  Label1 = new QLabel(QStringLiteral("X軸"), this);
  lblX = new QLabel(this);
  Check1 = new QCheckBox(QStringLiteral("表示"), this);
  label4 = new QLabel(QStringLiteral("CH"), this);
  lblCH = new QLabel(this);
  lblCH->setMinimumWidth(40);
  lblCH->setFrameShape(QFrame::Box);
  Label2 = new QLabel(QStringLiteral("Y軸"), this);
  lblDATA = new QLabel(this);
  Check2 = new QCheckBox(QStringLiteral("表示"), this);
  Picture1 = new PictureBox(this, kGsrPictureWidth, kGsrPictureHeight);
  Picture1->setFixedSize(Picture1->sizeHint());
  Command7 = new QPushButton(QStringLiteral("クリア"), this);
  Command5 = new QPushButton(QStringLiteral("表示"), this);
  Command6 = new QPushButton(QStringLiteral("印刷"), this);
  Command13 = new QPushButton(QStringLiteral("画像ｾｰﾌﾞ"), this);
  Command14 = new QPushButton(QStringLiteral("表示ﾊﾟﾗﾒﾀ"), this);
  Command8 = new QPushButton(QStringLiteral("終了"), this);
  Command16 = new QPushButton(QStringLiteral("続表示"), this);
  Command15 = new QPushButton(QStringLiteral("初期状態"), this);

  auto* top = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Label3, Text1, Label1, lblX, Check1, label4, lblCH, Label2,
                                                    lblDATA, Check2})
    top->addWidget(w);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command7, Command5, Command6, Command13, Command14, Command8, Command16, Command15})
    buttons->addWidget(b);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top);
  lay->addWidget(Picture1);
  lay->addLayout(buttons);

  // Connected after Text1 got its initial text, so that text does not reach gsr.file; later
  // changes do, whether typed or set by code.
  connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { gsr.file = t; });
  connect(Command7, &QPushButton::clicked, this, [this] { clearPicture(); });
  connect(Command5, &QPushButton::clicked, this, [this] { display(); });
  connect(Command6, &QPushButton::clicked, this, [this] { printPicture(); });
  connect(Command13, &QPushButton::clicked, this, [this] { savePicture(); });
  connect(Command14, &QPushButton::clicked, this, [this] { showParams(); });
  connect(Command8, &QPushButton::clicked, this, [this] { endProgram(); });
  connect(Command16, &QPushButton::clicked, this, [this] { nextScreen(); });
  connect(Command15, &QPushButton::clicked, this, [this] { initialState(); });
  // A QLabel has no clicked signal, so presses on the channel label are caught in eventFilter.
  lblCH->installEventFilter(this);
  enterPressesButtons(this);

  para_ = new frmPARA(*this);
  working_ = new frmM;
  // Stopping from the working window leads to the parameter window, where another start sample can
  // be entered.
  working_->stopped = [this] { showParams(); };
}

FrmGSR::~FrmGSR() {
  delete cal_;
  delete working_;
  delete para_;
  forgetWindow(p_, this);
}

// Returns nullptr when the calibration window does not exist and create is false, so callers can
// look for it without bringing it into being.
frmCAL* FrmGSR::cal(bool create) {
  if (!cal_ && create) {
    cal_ = new frmCAL(*this);
  }
  return cal_;
}

// The parameter window is shown first and this one brought forward after it, so that the file name
// box ends up with the focus.
void FrmGSR::load() {
  para_->show();
  show();
  bringForward(this);
  Text1->setEnabled(true);
  Text1->setFocus();
}

bool FrmGSR::eventFilter(QObject* o, QEvent* e) {
  if (o == lblCH && e->type() == QEvent::MouseButtonPress) {
    nextChannel();
    return true;
  }
  return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
// The module's procedures

FrmGSR::HeaderRead FrmGSR::openAndReadHeader(bool byItems) {
  for (;;) {
    // The viewer's reader is its own: the main window's document stays open.
    if (!reader.open(gsr.file)) {
      plainMessage(QStringLiteral("ディスクエラー"), viewerMessageTitle());
      return HeaderRead::DiskError;
    }
    if (reader.readHeader(gsr.head, byItems)) return HeaderRead::Ok;
    switch (plainAbortRetryIgnore(kHeaderMessage, kHeaderTitle)) {
      case AbortRetryIgnore::Abort:
        reader.close();
        Text1->setFocus();
        return HeaderRead::Abort;
      case AbortRetryIgnore::Retry:
        if (byItems) {
          // The preparation starts again from its first step.
          gsrResetParams(gsr);
          para_->showUnits(gsr);
        }
        continue;
      case AbortRetryIgnore::Ignore:
        para_->show();
        return HeaderRead::Ignore;
    }
  }
}

// Prepares gsr for a new file and returns an empty string on success, else a word for the reason.
// The ready flag is set as the last step, after header, bands and blocks are in place, because
// display relies on it to skip this preparation.
QString FrmGSR::gsrInit() {
  gsrResetParams(gsr);
  para_->showUnits(gsr);
  reader.close();
  switch (openAndReadHeader(true)) {
    case HeaderRead::Ok:
      break;
    case HeaderRead::DiskError:
      return QStringLiteral("error");
    case HeaderRead::Abort:
      return QStringLiteral("abort");
    case HeaderRead::Ignore:
      return QStringLiteral("ignore");
  }
  gsrLayBands(gsr, Picture1->outerHeight());
  // A new preparation draws its first point from the zero line, not from
  // the last point of the file drawn before.
  gsrRestartBlocks(gsr);
  // Nothing has been drawn yet, so there is no screen to continue from.
  Command16->setEnabled(false);
  para_->gsrShowParams(gsr);
  gsr.ready = 1;
  return QString();
}

// Ignore counts as failure here too: the caller goes on only with a header that was really read.
bool FrmGSR::gsrReadHeader() { return openAndReadHeader(false) == HeaderRead::Ok; }

void FrmGSR::drawScreen() {
  working_->show();
  // Lets the working window paint itself before the drawing starts.
  p_.processEvents();
  para_->lblHW->setText(numText(static_cast<long long>(gsr.from)));
  const GsrScreen r = gsrDrawFile(gsr, reader, *Picture1);
  // nextScreen reads this label to find where to go on.
  para_->lblTEXT3->setText(numText(static_cast<long long>(r.last)));
  if (r.fileEnd) {
    Command16->setEnabled(false);
    working_->hide();
  } else {
    // More samples remain, so the working window stays up and the continue button takes the focus,
    // ready for the next screen.
    Command16->setEnabled(true);
    bringForward(this);
    Command16->setFocus();
  }
}

// Turns text into a 32-bit sample number. The range test is written negated so that NaN fails it
// as well; 2147483648, one above the maximum, beeps and returns false. On failure out is left
// untouched.
bool FrmGSR::startNumber(const QString& text, int32_t& out) const {
  const double v = wholeNumber(Val(text));
  if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())) {
    beep();
    return false;
  }
  out = static_cast<int32_t>(v);
  return true;
}

// Keeps the channel label and the calibration window's box equal, creating that window if needed.
// A side that already shows the text is not set again, which avoids needless change signals.
void FrmGSR::setChannelText(const QString& text) {
  if (lblCH->text() != text) lblCH->setText(text);
  frmCAL* c = cal(true);
  if (c->txtCH->text() != text) c->txtCH->setText(text);
}

void FrmGSR::toggleMarker(double y) { gsrToggleMarker(*Picture1, y); }

// ---------------------------------------------------------------------------
// The buttons

void FrmGSR::clearPicture() { Picture1->cls(); }

void FrmGSR::display() {
  if (gsr.ready == 0) {
    if (!gsrInit().isEmpty()) {
      Text1->setFocus();
      return;
    }
  } else {
    int32_t from = 0;
    // Checked before the header is read, so a bad number leaves gsr and the picture as they were.
    if (!startNumber(para_->Text2->text(), from)) {
      para_->Text2->setFocus();
      return;
    }
    if (!gsrReadHeader()) return;
    gsr.from = from;
    para_->lblHW->setText(numText(static_cast<long long>(gsr.from)));
    // Each drawing from the first sample starts its blocks anew, so that a
    // second one draws the same traces.
    gsrRestartBlocks(gsr);
  }
  drawScreen();
}

void FrmGSR::printPicture() {
  if (refuseWhilePrinting(p_)) return;
  if (!printWindow(p_, this)) plainMessage(QStringLiteral("印刷できませんでした"), viewerMessageTitle());
}

void FrmGSR::savePicture() {
  // With drive C and path \data the proposed answer is C:\data; without a drive the path stands
  // alone.
  const QString def = p_.store.dataDrive.isEmpty() ? p_.store.dataPath : p_.store.dataDrive + u':' + p_.store.dataPath;
  const QString answer =
      plainInput(pictureNameQuestion(QStringLiteral("ファイル名を入力してください。")), QStringLiteral("表示画面の保存"), def);
  // An empty answer, as after clearing the box, saves nothing.
  if (!answer.isEmpty()) savePictureAs(p_, Picture1->image(), answer);
}

void FrmGSR::showParams() {
  // A parameter window the user closed is shown again to take the focus.
  para_->show();
  bringForward(para_);
  para_->Command1->setFocus();
}

void FrmGSR::endProgram() {
  // The main window decides whether the program may end; a refusal is only signalled by a beep.
  if (!p_.mainWindow->endProgram()) beep();
}

// Draws the screen after the last one: with 999 in the label, the next starts at sample 1000. The
// blocks are not restarted here, unlike in display, so the traces carry on from the previous
// screen. The number is checked before the picture is cleared.
void FrmGSR::nextScreen() {
  int32_t last = 0;
  if (!startNumber(para_->lblTEXT3->text(), last)) return;
  Picture1->cls();
  gsr.from = static_cast<int32_t>(int64_t{last} + 1);
  drawScreen();
}

void FrmGSR::initialState() {
  Picture1->cls();
  reader.close();
  gsrInit();
}

// Steps to the next channel and wraps to 1: with 3 signals, 3 becomes 4, which is too high, and so
// 1. The negated test sends NaN and numbers below 1 there too.
void FrmGSR::nextChannel() {
  double n = wholeNumber(Val(lblCH->text())) + 1;
  if (n > gsr.head.numSigs || !(n >= 1)) n = 1;
  setChannelText(numText(static_cast<long long>(n)));
}

}  // namespace vok
