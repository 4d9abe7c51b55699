#include "stats/descriptive/frmCDMES.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/Placement.h"
#include "speech/DialogPort.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TextViewer.h"
#include "stats/descriptive/FrmRepeat.h"
#include "datatools/FrmBROCK.h"
#include "datatools/frmSRCH.h"
#include "platform/PictureBox.h"
#include "stats/ResultsFile.h"
#include "stats/ResultsReading.h"
#include "stats/descriptive/GroupMeans.h"
#include "stats/descriptive/MeanSeries.h"
#include "stats/descriptive/RecordSeries.h"
#include "stats/descriptive/frmLINE.h"
#include "stats/descriptive/frmMDIST.h"
#include "store/TextHelpers.h"
#include "stats/frmOUTF.h"

namespace vok {

frmCDMES* frmCDMES::existing(Program& p) {
  return existingWindow<frmCDMES>(p);
}

frmCDMES* frmCDMES::instance(Program& p) {
  frmCDMES* w = existing(p);
  if (!w) {
    w = new frmCDMES(p);
    keepWindow(p, w);
  }
  return w;
}

frmCDMES::frmCDMES(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmCDMES"));
  setWindowTitle(QStringLiteral("Form6"));
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Label1->setMinimumSize(265, 137);
  Command3 = new QPushButton(QStringLiteral("実行(CR)"), this);
  Command1 = new QPushButton(QStringLiteral("ﾃﾞﾚｸﾄﾘ変更"), this);
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(ESC)"), this);
  auto* lay = new QGridLayout(this);
  lay->addWidget(Label1, 0, 0, 1, 3);
  lay->addWidget(Command3, 1, 0);
  lay->addWidget(Command1, 1, 1);
  lay->addWidget(Command2, 1, 2);
  setTabOrder(Command3, Command1);
  setTabOrder(Command1, Command2);
  connect(Command3, &QPushButton::clicked, this, [this] { run(); });
  connect(Command1, &QPushButton::clicked, this, [this] { frmOUTF::showFor(p_); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkS(p_, this, windowTitle() + p_.talkKuten + Label1->text()); };
  speaking_->focused = [this](QWidget* w) {
    if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
  };
  speaking_->describeControl = [this](QWidget* w) {
    if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) {
    if (k->key() == Qt::Key_Escape) {
      Command2->click();
      return true;
    }
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    // A focused button presses itself; elsewhere 実行 is the default.
    auto* b = qobject_cast<QPushButton*>(w);
    (b ? b : Command3)->click();
    return true;
  };
  speaking_->watchAll();
}

frmCDMES::~frmCDMES() {
  forgetWindow(p_, this);
}

void frmCDMES::showWindow() {
  Command1->setEnabled(true);
  // Opening, it lies directly under the main window, clear of the record
  // the user works on.
  if (!isVisible())
    if (QWidget* main = mainWindow(p_)) placeUnder(this, main);
  show();
  bringForward(this);
  Command3->setFocus();
}

void frmCDMES::unload() {
  hide();
  speaking_->reset();
}

void frmCDMES::run() {
  const QString m = p_.opMode;
  if (m == OpMode::MLINE) {
    workStart();
    recordSeries(p_);
    workEnd();
    return;
  }
  if (m == OpMode::MLINE0 || m == OpMode::MLINE1 || m == OpMode::MLINE2 || m == OpMode::MLINE3) {
    meanSeries();
    return;
  }
  groupMeansReport();
}

void frmCDMES::workStart() {
  p_.dlgResult = Label1->text();
  Label1->setText(QStringLiteral("作業中．．．．"));
  // The folder button goes off first: the focus leaving 実行 goes straight
  // on to ｷｬﾝｾﾙ, never naming a button it only passes.
  Command1->setEnabled(false);
  Command3->setEnabled(false);
  show();
  bringForward(this);
}

void frmCDMES::workEnd() {
  Label1->setText(p_.dlgResult);
  Command3->setEnabled(true);
  Command1->setEnabled(true);
  unload();
}

std::optional<double> frmCDMES::askSeriesGroupItem() {
  for (;;) {
    const QString a = p_.inputTin(QStringLiteral("ｸﾞﾙｰﾌﾟわけﾃﾞｰﾀの入っている項目番号は？"),
                                  QStringLiteral("ｸﾞﾙｰﾌﾟ分け項目の入力"), QStringLiteral("1"));
    if (a.trimmed().isEmpty()) return std::nullopt;
    const double v = Val(a);
    if (v >= 0 && v <= p_.store.layout.itemCount) return v;
    beep();
  }
}

void frmCDMES::meanSeries() {
  frmLINE* line = frmLINE::instance(p_);
  const SeriesOutput out{resultsFilePath(frmOUTF::folder(p_)), frmOUTF::fresh(p_)};
  LinePlot L = line->plot();
  const QString m = p_.opMode;
  int thumbnail = 3;
  if (m == OpMode::MLINE0) {
    workStart();
    meanAll(p_, L, out);
    workEnd();
  } else if (m == OpMode::MLINE1) {
    const std::optional<double> gi = askSeriesGroupItem();
    if (!gi) return;
    p_.msgVar[0] = *gi;
    workStart();
    meanGroup(p_, L, out, *gi);
    workEnd();
  } else if (m == OpMode::MLINE2) {
    FrmBROCK::instance(p_)->open();
    const QString recs = p_.msgVar[0].toString().trimmed(), items = p_.msgVar[1].toString().trimmed();
    if (recs.isEmpty() && items.isEmpty()) return;
    line->Picture1->cls();
    workStart();
    meanBlock(p_, L, out, 255, recs, items);
    workEnd();
    thumbnail = 2;
  } else {
    // The search window leaves its text only when it searched; it clears
    // opMode as it closes, and the stop button needs the series' mode.
    p_.msgVar[0] = QVariant();
    frmSRCH::instance(p_)->openParameters();
    p_.opMode = OpMode::MLINE3;
    const std::optional<SearchRequest> s = handedSearch(p_);
    if (!s) return;
    workStart();
    meanSearch(p_, L, out, *s);
    workEnd();
  }
  line->copyToThumbnail(thumbnail);
  unload();
  p_.opMode = OpMode::MLINE;
}

void frmCDMES::cancel() {
  unload();
  frmOUTF::unloadIfLoaded(p_);
  // A running series sees the stop and ends its own results file.
  if (p_.opMode.contains(OpMode::MLINE)) p_.opMode = OpMode::BREAK;
}

void frmCDMES::groupMeansReport() {
  GroupMeansRequest r = groupMeansRange(p_);
  const std::optional<double> grpItem = askGroupItem(p_);
  if (!grpItem) return;
  r.grpItem = *grpItem;
  r.folder = frmOUTF::folder(p_);
  r.fresh = frmOUTF::fresh(p_);
  AnalysisHooks hooks;
  bool headWritten = false;
  hooks.progress = [this, &headWritten](const QString& text) {
    // The charts' parent opens once the head is written.
    if (!headWritten) showGroupParent(p_);
    headWritten = true;
    talkS(p_, this, text);
  };
  GroupMeansRun run = groupMeans(p_, r, hooks);
  handOvers_ = std::move(run.handOvers);
  drawGroupDistributions(p_, handOvers_);
  if (run.end != AnalysisEnd::Done) {
    // A run refused before its first chart leaves nothing to look at: the
    // charts' empty parent and this window go, and the user is back where
    // the menu was chosen.
    if (headWritten && handOvers_.empty()) {
      closeGroupDistributions(p_);
      unload();
      frmOUTF::unloadIfLoaded(p_);
      p_.mainWindow->focusInputBox();
    }
    return;
  }
  unload();
  frmOUTF::unloadIfLoaded(p_);
  if (p_.talkLevel == 0) return;
  p_.dlgResult = run.summary;
  FrmRepeat::showModal(p_);
  frmHelp* v = frmHelp::instance(p_);
  v->setWindowTitle(p_.store.outPath);
  if (!loadResults(p_, *v, p_.store.outPath)) return;
  // The run's end, said in its turn (the results box closed at once is no
  // reason to drop it): the viewer says nothing more as it opens.
  p_.dialogs->announceResult(
      p_, p_.talkKuten + QStringLiteral("ｸﾞﾙｰﾌﾟ別集計終了！結果ﾌｧｲﾙが表示されています.矢印ｷｰ操作で範囲部が読まれます。escで終了します"));
  if (v->isVisible()) v->hide();
  v->openingSpoken = true;
  v->exec();
  // The graphs stay to be looked at, saved or printed: Esc closes the
  // viewer alone, and the graphs come forward to the keyboard.
  focusGroupDistributions(p_);
}

}  // namespace vok
