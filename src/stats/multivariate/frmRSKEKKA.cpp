#include "stats/multivariate/frmRSKEKKA.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/WindowOf.h"
#include "platform/OpenDialog.h"
#include "speech/SpeakingWindow.h"
#include "speech/TextViewer.h"
#include "speech/WindowRelease.h"
#include "stats/correlation/frmRP.h"
#include "stats/multivariate/RsFactor.h"

namespace vok {

frmRSKEKKA* frmRSKEKKA::existing(Program& p) {
  return existingWindow<frmRSKEKKA>(p);
}

frmRSKEKKA* frmRSKEKKA::instance(Program& p) {
  frmRSKEKKA* w = existing(p);
  if (!w) {
    w = new frmRSKEKKA(p);
    keepWindow(p, w);
  }
  return w;
}

frmRSKEKKA::frmRSKEKKA(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmRSKEKKA"));
  // Closing unloads it: a new window starts with empty boxes.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("KEKKA.txtフォルダ指定"));
  Command1 = new QPushButton(QStringLiteral("実行"), this);
  Command2 = new QPushButton(QStringLiteral("キャンセル"), this);
  Label1 = new QLabel(QStringLiteral("記録"), this);
  Text1 = new QLineEdit(this);
  Label2 = new QLabel(QStringLiteral("---"), this);
  Text2 = new QLineEdit(this);
  Text3 = new QLineEdit(this);
  Command3 = new QPushButton(QStringLiteral("参照"), this);
  Label3 = new QLabel(QStringLiteral("「記録間Rs」計算結果の入っているフォルダ"), this);
  Label3->setBuddy(Text3);
  // The record range is heard by its label and its ends.
  Text1->setAccessibleName(QStringLiteral("記録 先頭"));
  Text2->setAccessibleName(QStringLiteral("記録 最終"));
  for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(false);
  auto* lay = new QGridLayout(this);
  lay->addWidget(Label3, 0, 0, 1, 4);
  lay->addWidget(Text3, 1, 0, 1, 4);
  lay->addWidget(Command3, 1, 4);
  lay->addWidget(Label1, 2, 0);
  lay->addWidget(Text1, 2, 1);
  lay->addWidget(Label2, 2, 2);
  lay->addWidget(Text2, 2, 3);
  lay->addWidget(Command1, 3, 0);
  lay->addWidget(Command2, 3, 1);
  // The focus starts on 実行.
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Text1);
  setTabOrder(Text1, Text2);
  setTabOrder(Text2, Text3);
  setTabOrder(Text3, Command3);
  resize(700, 200);
  connect(Command1, &QPushButton::clicked, this, [this] { run(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { browse(); });
  // Every control is heard as Tab reaches it.
  (new SpeakingWindow(p, this))->watchAll();
}

frmRSKEKKA::~frmRSKEKKA() {
  forgetWindow(p_, this);
}

void frmRSKEKKA::browse() {
  const QString path = openFileDialog(this, QStringLiteral("KEKKA.txtを指定してください"),
                                      QStringLiteral("KEKKA.txtファイル KEKKA.txt|KEKKA.txt|"));
  if (!path.isEmpty()) Text3->setText(path);
}

void frmRSKEKKA::cancel() { close(); }

void frmRSKEKKA::closeEvent(QCloseEvent* e) {
  // Unloaded: the next use makes a new window.
  forgetWindow(p_, this);
  e->accept();
  releaseAfterRuns(this);
}

void frmRSKEKKA::run() {
  // The wait for another run's block lets the event loop run: a close then
  // leaves the window to the end of the run.
  HandlerRun hold(this);
  AnalysisHooks hooks;
  // The viewer shows the progress once the block has been read; it keeps
  // it after the run.
  hooks.tell = [this](const QString& shown, const QString&) {
    frmHelp* v = frmHelp::instance(p_);
    v->setText(shown);
    if (!v->isVisible()) v->showModeless();
  };
  const RsFactorRun r = rsFactorAnalysis(p_, Text3->text().trimmed(), hooks);
  if (!r.block.error.isEmpty() || r.block.n == 0) return;
  Text1->setText(r.block.firstRecord);
  Text2->setText(r.block.lastRecord);
  // The correlation window is closed as after every analysis.
  if (frmRP* rp = frmRP::existing(p_); rp && r.end == AnalysisEnd::Done) rp->unload();
}

}  // namespace vok
