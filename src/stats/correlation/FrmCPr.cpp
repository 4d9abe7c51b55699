/*
 * Runs a window that recomputes a probability at each edit of Text1. compute() hands the box texts
 * and the window title to calculate(), then applies the outcome to the labels, the message and the
 * focus. The title is the key to the mode, so it has to be written before compute() or setResult()
 * runs. loaded_ tells whether load() has reset the window since it was last closed, and computing_
 * keeps the window's own changes to Text1 from starting a computation.
 */
#include "stats/correlation/FrmCPr.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/WindowOf.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "stats/StatsMenus.h"
#include "stats/correlation/ProbabilityCalculator.h"
#include "speech/SpeakingWindow.h"

namespace vok {
namespace {

// Matches none of the tests in calculatorKind(), which is what selects the normal mode; a
// rewording that contains one of the tested phrases would switch the calculator.
const QString kCaption = QStringLiteral("正規分布偏差値より確率(素点より偏差値)");
const QString kLabel10 = QStringLiteral(
    "平均値よりｚまでの確率を求めます.素点入力チｪックの場合入力素点をｚに変換した後計算します.()内は分布の端よりの値");

QLabel* boldLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

void paintBack(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
}


}  // namespace

FrmCPr* FrmCPr::existing(Program& p) { return existingWindow<FrmCPr>(p); }

FrmCPr* FrmCPr::instance(Program& p) { return windowOf<FrmCPr>(p); }

FrmCPr::FrmCPr(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("FrmCPr"));
  Label10 = new QLabel(this);
  Label10->setWordWrap(true);
  Label7 = boldLabel(QString(), this);
  Text1 = new QLineEdit(this);
  Label5 = new QLabel(QStringLiteral("----＞"), this);
  Label2 = boldLabel(QStringLiteral("確率"), this);
  Label1 = new QLabel(this);
  // paintBack() only changes the palette; without this fill the label would not draw its Window
  // colour.
  Label1->setAutoFillBackground(true);
  Check1 = new QCheckBox(QStringLiteral("素点入力"), this);
  Label6 = boldLabel(QString(), this);
  Text2 = new QLineEdit(this);
  Label8 = boldLabel(QString(), this);
  Text3 = new QLineEdit(this);
  Label9 = new QLabel(QStringLiteral("-->"), this);
  Label4 = boldLabel(QStringLiteral("ｚ"), this);
  Label3 = new QLabel(this);

  auto* lay = new QGridLayout(this);
  lay->addWidget(Label10, 0, 0, 1, 5);
  lay->addWidget(Label7, 1, 0);
  lay->addWidget(Label2, 1, 2, 1, 2);
  lay->addWidget(Text1, 2, 0);
  lay->addWidget(Label5, 2, 1);
  lay->addWidget(Label1, 2, 2, 1, 3);
  lay->addWidget(Label6, 3, 1);
  lay->addWidget(Label8, 3, 2);
  lay->addWidget(Label4, 3, 4);
  lay->addWidget(Check1, 4, 0);
  lay->addWidget(Text2, 4, 1);
  lay->addWidget(Text3, 4, 2);
  lay->addWidget(Label9, 4, 3);
  lay->addWidget(Label3, 4, 4);
  // Each box is heard by the label over it, which names what each use asks.
  Label7->setBuddy(Text1);
  Label6->setBuddy(Text2);
  Label8->setBuddy(Text3);
  setTabOrder(Text1, Check1);
  setTabOrder(Check1, Text2);
  setTabOrder(Text2, Text3);

  connect(Text1, &QLineEdit::textChanged, this, [this] { compute(); });
  // A changed parameter only empties the result, so that no probability stands beside parameters
  // it was not worked out from. The next edit of Text1 computes again.
  for (QLineEdit* b : {Text2, Text3}) connect(b, &QLineEdit::textChanged, this, [this] { setResult(QString()); });
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) { rawScoreClicked(on); });
  // Every control is heard as Tab reaches it.
  (new SpeakingWindow(p, this))->watchAll();
}

FrmCPr::~FrmCPr() = default;

void FrmCPr::load() {
  loaded_ = true;
  // Clearing a filled Text1 below emits textChanged at once; the flag makes compute() return
  // before it reads half-reset boxes.
  computing_ = true;
  setWindowTitle(kCaption);
  Label10->setText(kLabel10);
  Label6->setText(QStringLiteral("標準偏差入力"));
  Label8->setText(QStringLiteral("平均値入力"));
  for (QLineEdit* b : {Text1, Text2, Text3}) b->clear();
  Label3->clear();
  Check1->setChecked(false);
  Label7->setText(QStringLiteral("ｚ入力"));
  Check1->show();
  for (QWidget* w : std::initializer_list<QWidget*>{Label6, Text2, Label8, Text3, Label9, Label4, Label3}) w->hide();
  setResult(QString());
  // resultColour() gives nullopt for the normal caption, so setResult() would leave a yellow from
  // an earlier t, F or chi-square result in place.
  paintBack(Label1, QColor(255, 255, 255));
  computing_ = false;
}

void FrmCPr::showWindow() {
  if (!loaded_) load();
  show();
  bringForward(this);
}

void FrmCPr::setMode(const CalculatorMode& m) {
  // Has to come before the texts are written: otherwise showWindow() below would call load()
  // itself and put the normal caption and labels back over those of m.
  if (!loaded_) load();
  setWindowTitle(m.caption);
  Label10->setText(m.label10);
  Label7->setText(m.label7);
  Label6->setText(m.label6);
  Label6->show();
  Text2->show();
  if (m.twoParameters) {
    Label8->setText(m.label8);
    Label8->show();
    Text3->show();
  }
  Check1->hide();
  showWindow();
  Text2->setFocus();
}

void FrmCPr::closeEvent(QCloseEvent* e) {
  // The next showWindow() or setMode() then goes through load() and starts from blank boxes.
  loaded_ = false;
  e->accept();
}

void FrmCPr::setResult(const QString& text) {
  Label1->setText(text);
  if (const std::optional<QColor> c = resultColour(windowTitle(), text)) paintBack(Label1, *c);
}

void FrmCPr::rawScoreClicked(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{Text2, Text3, Label3, Label6, Label8, Label4, Label9})
    w->setVisible(on);
  Label7->setText(on ? QStringLiteral("素点入力") : QStringLiteral("z入力"));
  setResult(QString());
}

void FrmCPr::compute() {
  if (computing_) return;
  CalculatorInput in{windowTitle(), Text1->text(), Text2->text(), Text3->text(), Label3->text(), Check1->isChecked()};
  const CalculatorOutcome o = calculate(p_, in);
  if (o.beep) beep();
  if (o.clearText1) {
    // Cleared without a second computation (and its second refusal).
    computing_ = true;
    Text1->clear();
    computing_ = false;
  }
  // An unset optional leaves its label alone, while one that holds an empty string blanks it. The
  // labels are written before the message is given, and the focus moves last.
  if (o.label7) Label7->setText(*o.label7);
  if (o.label3) Label3->setText(*o.label3);
  if (o.label1) setResult(*o.label1);
  if (!o.message.isEmpty()) p_.msgOK(o.message, o.title);
  if (o.focus == 1) Text1->setFocus();
  if (o.focus == 2) Text2->setFocus();
  if (o.focus == 3) Text3->setFocus();
}

}  // namespace vok
