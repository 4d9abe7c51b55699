#include "stats/correlation/frmRP.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <iterator>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "platform/Beep.h"
#include "speech/Talk.h"
#include "speech/TextViewer.h"
#include "stats/ResultsReading.h"
#include "stats/correlation/CrossTab.h"
#include "stats/correlation/Pearson.h"
#include "stats/multivariate/FactorAnalysis.h"
#include "stats/multivariate/FrmCLUS.h"
#include "stats/frmOUTF.h"

namespace vok {

frmRP* frmRP::existing(Program& p) {
  return existingWindow<frmRP>(p);
}

frmRP* frmRP::instance(Program& p) {
  frmRP* w = existing(p);
  if (!w) {
    w = new frmRP(p);
    keepWindow(p, w);
  }
  if (!w->loaded()) w->load();
  return w;
}

frmRP::frmRP(Program& p) : StatsWindow(p, QStringLiteral("frmRP"), QStringLiteral("ﾋﾟｱｿﾝ積率相関係数")) {
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Check1 = addCheckBox(QStringLiteral("指定項目群内部相関ﾏﾄﾘｸｽ /異なる指定項目群(群1,群2)間の全組合わせ相関ﾏﾄﾘｸｽ"));
  Check2 = addCheckBox(QStringLiteral("ﾃﾞｰﾀを偏差値変換後Rp計算/原ﾃﾞｰﾀを用いて計算 "));
  Check2->setToolTip(QStringLiteral("未ﾁｪｯｸ時はXY編量を偏差値に変換後計算"));
  Label2 = new QLabel(QStringLiteral("必要に応じてﾁｴｯｸして下さい　　無ﾁｴｯｸ／ﾁｴｯｸ"), this);
  Label3 = new QLabel(
      QStringLiteral("項目ｾﾙにｶ-ｿﾙを移動し項目指定/解除て下さい｡群1項目に対する指定は[1]を入力かクリック,群２指定必要の場合は[2]を入力します.既指定項目に対するｸﾘｯｸは指定取り消しになります."),
      this);
  Label3->setWordWrap(true);
  auto* lay = new QGridLayout(this);
  lay->addWidget(Label1, 0, 0, 1, 3);
  lay->addWidget(Grid1, 1, 0, 1, 3);
  lay->addWidget(Label3, 2, 0, 1, 3);
  lay->addWidget(Label2, 3, 0, 1, 3);
  lay->addWidget(Check1, 4, 0, 1, 3);
  lay->addWidget(Check2, 5, 0, 1, 3);
  lay->addWidget(Label4, 6, 0, 1, 3);
  lay->addWidget(Command1, 7, 0);
  lay->addWidget(Command2, 7, 1);
  lay->addWidget(Command3, 7, 2);
  resize(520, 560);
  // Tab goes down the window as it is laid out: the grid, the options, the buttons.
  QWidget* order[] = {Grid1, Check1, Check2, Command1, Command2, Command3};
  for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
  watchControls();
}

frmRP::~frmRP() {
  forgetWindow(p_, this);
}

QString frmRP::description() const { return windowTitle() + QStringLiteral("。") + Label1->text(); }

void frmRP::useGrid() { Grid1->setEnabled(!(p_.opMode == OpMode::CLUS && p_.clusInput == u"mat")); }

bool frmRP::gridSpeaks() const {
  const QString& m = p_.opMode;
  return m == OpMode::RP || m == OpMode::CROS || m == OpMode::FACTOR || m == OpMode::CLUS;
}

bool frmRP::allowGroupTwo() {
  if (Check1->isChecked()) return true;
  beep();
  p_.msgOK(QStringLiteral("内部相関計算(チェｯｸﾎﾞｯｸｽ2)のため群2項目を指定できません"), QStringLiteral("注意"));
  return false;
}

void frmRP::execute() {
  const QString& m = p_.opMode;
  if (m == OpMode::RP) {
    runPearson();
  } else if (m == OpMode::CROS) {
    runCross();
  } else if (m == OpMode::FACTOR) {
    runFactor();
  } else if (m == OpMode::CLUS) {
    // The cluster window runs and repeats the analysis; it reads this
    // window's marks and the folder window later.
    FrmCLUS::open(p_);
  } else {
    // Another command has cleared the mode meanwhile: nothing to run.
    unload();
    frmOUTF::unloadIfLoaded(p_);
  }
}

void frmRP::runCross() {
  CrossRequest r;
  r.marks = marks();
  r.betweenGroups = Check1->isChecked();
  const AnalysisHooks hooks = beginRun(QStringLiteral("クロス集計結果"));
  crossTab(p_, r, resultsFolder(), freshResults(), hooks);
  endRun();
  if (frmHelp* shown = viewer()) shown->unload();
  // The report is not shown: the results viewer opens it.
  p_.opMode.clear();
  p_.refreshALL(1);
}

void frmRP::runFactor() {
  const AnalysisHooks hooks = beginRun(QStringLiteral("因子分析（主因子法）"));
  const AnalysisRun result = factorAnalysis(p_, marks(), resultsFolder(), freshResults(), hooks);
  endRun();
  p_.opMode.clear();
  frmHelp* shown = viewer();
  if (result.end != AnalysisEnd::Done) {
    // The report keeps what was written; the main window shows the file
    // again.
    if (shown) shown->unload();
    p_.refreshALL(1);
    return;
  }
  // The finished report replaces the progress in the viewer, titled with
  // its path.
  if (!showResultsModeless(p_, result.path)) return;
  talkS(p_, this,
        p_.talkKuten +
            QStringLiteral("因子分析終了！結果ﾌｧｲﾙが表示されています.ｼﾌﾄ矢印ｷｰテキスト範囲指定操作で範囲部が読まれます。"));
  if (frmHelp* v = frmHelp::loaded(p_)) v->RichTextBox1->setFocus();
}

void frmRP::runPearson() {
  PearsonRequest r;
  r.marks = marks();
  r.betweenGroups = Check1->isChecked();
  const PearsonHooks hooks = beginRun(QStringLiteral("ﾋﾟｱｿﾝ積率相関係数"));
  const PearsonRun result = calcRp(p_, r, resultsFolder(), freshResults(), hooks);
  endRun();
  frmHelp* shown = viewer();
  p_.opMode.clear();
  if (shown) shown->unload();
  if (result.end != PearsonEnd::Done) {
    // A stop or a failure: no report is shown as if it were complete.
    if (result.end == PearsonEnd::Stopped) p_.refreshALL(1);
    return;
  }
  showResultsModeless(p_, result.path);
}

}  // namespace vok
