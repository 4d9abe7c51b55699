#include "stats/descriptive/frmDISP.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "speech/TextViewer.h"
#include "stats/descriptive/Tally.h"
#include "stats/frmOUTF.h"

namespace vok {

frmDISP* frmDISP::existing(Program& p) {
  return existingWindow<frmDISP>(p);
}

frmDISP* frmDISP::instance(Program& p) {
  frmDISP* w = existing(p);
  if (!w) {
    w = new frmDISP(p);
    keepWindow(p, w);
  }
  if (!w->loaded()) w->load();
  return w;
}

frmDISP::frmDISP(Program& p) : StatsWindow(p, QStringLiteral("frmDISP"), QStringLiteral("項目ﾃﾞｰﾀ単純集計")) {
  Command1->setText(QStringLiteral("実行(CR)"));
  Command2->setText(QStringLiteral("ｷｬﾝｾﾙ(ESC)"));
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Label3 = new QLabel(this);
  auto* lay = new QGridLayout(this);
  lay->addWidget(Label1, 0, 0, 1, 3);
  lay->addWidget(Grid1, 1, 0, 1, 3);
  lay->addWidget(Label4, 2, 0, 1, 3);
  lay->addWidget(Label3, 3, 0, 1, 3);
  lay->addWidget(Command1, 4, 0);
  lay->addWidget(Command2, 4, 1);
  lay->addWidget(Command3, 4, 2);
  resize(520, 520);
  watchControls();
}

frmDISP::~frmDISP() {
  forgetWindow(p_, this);
}

QString frmDISP::description() const { return p_.talkMark[3] + windowTitle() + p_.talkKuten + Label1->text(); }

void frmDISP::execute() {
  const QString savedMode = p_.opMode;
  p_.opMode = OpMode::SFCC;
  p_.msgVar[0] = 0;
  Command1->setEnabled(false);
  const QString folder = resultsFolder();
  const QString path = resultsFilePath(folder);
  p_.msgOK(QStringLiteral(" ﾃﾞｰﾀ頻度集計：指定項目(複数可)のﾃﾞｰﾀの種類別集計.例えば指定項目の男女別集計などに使って下さい(N<=130000こと)") +
               u'\r' + QStringLiteral("結果は大量になる可能性のため") + path + QStringLiteral("に出力されます"),
           QStringLiteral("KEKKA.TXT確認"));
  ItemTallyRequest r;
  const std::vector<int> m = marks();
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i] == 1) r.items.push_back(static_cast<int>(i));

  AnalysisHooks hooks = beginRun(QStringLiteral("ｺｳﾓｸﾃﾞｰﾀ種類別頻度集計結果表示(") + path);
  frmHelp* v = viewer();
  v->setText({});
  QPointer<frmDISP> self(this);
  // The viewer's close stops the tally and closes this window.
  v->unloadTally = [self] {
    if (self) self->unload();
  };
  // The viewer grows by what is new; the record under way shows in Label3.
  auto shownLength = std::make_shared<qsizetype>(0);
  hooks.tell = [v = QPointer<frmHelp>(v), shownLength](const QString& shown, const QString&) {
    if (!v) return;
    v->appendText(shown.mid(*shownLength));
    *shownLength = shown.size();
  };
  hooks.progress = [this, self](const QString& text) {
    if (self) Label3->setText(text);
    p_.processEvents();
  };
  hooks.stop = [this] { return p_.msgVar[0].toInt() == 1 || p_.opMode == OpMode::BREAK; };
  const AnalysisRun run = runTally(p_, r, folder, freshResults(), hooks);
  if (frmHelp* shown = frmHelp::loaded(p_)) shown->unloadTally = nullptr;
  p_.msgVar[0] = 0;
  p_.opMode = savedMode;
  if (!self) return;
  Command1->setEnabled(true);
  endRun();
  if (run.end == AnalysisEnd::Done)
    if (frmHelp* shown = frmHelp::loaded(p_)) shown->RichTextBox1->setFocus();
}

}  // namespace vok
