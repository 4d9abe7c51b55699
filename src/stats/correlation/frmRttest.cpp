/*
 * Turns a typed correlation and case count into t, its degrees of freedom and p. A press of the
 * button, by mouse or by Enter through eventFilter(), runs calculate(), which reads both boxes
 * with Val and shows the three texts noCorrelation() returns. Leaving a box only warns about a
 * value out of range; it does not stop a calculation, so noCorrelation() checks its input again by
 * itself. loaded_ decides whether the next showWindow() starts blank.
 */
#include "stats/correlation/frmRttest.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "app/WindowOf.h"
#include "platform/Foreground.h"
#include "stats/Probability.h"
#include "stats/correlation/Spearman.h"
#include "speech/SpeakingWindow.h"
#include "store/TextHelpers.h"

namespace vok {
// The guard uses negated comparisons because each comparison with a NaN is false: a NaN r or n is
// then refused too, which a plain "r >= 1" test would let through.
NoCorrelation noCorrelation(double r, double n) {
  // r of +-1 divides by 0 and n below 3 leaves no degrees of freedom: no
  // made-up t or p.
  if (!(std::fabs(r) < 1) || !(n >= 3) || !std::isfinite(n)) return {};
  // Only the shown df and the probability use this whole number; t below is computed from n - 2 as
  // it was typed.
  const long long df = wholeDf(n - 2);
  // For r = 0.5 and n = 27 this is 0.5 * 5 / sqrt(0.75), about 2.887, with 25 degrees of freedom.
  double t = r * std::sqrt(n - 2) / std::sqrt(1 - r * r);
  NoCorrelation out;
  out.t = numText(t);
  out.df = numText(static_cast<long long>(df));
  out.p = withPoint(prbT(t, df), QStringLiteral("##0.#########"));
  return out;
}

frmRttest* frmRttest::existing(Program& p) { return existingWindow<frmRttest>(p); }

frmRttest* frmRttest::instance(Program& p) { return windowOf<frmRttest>(p); }

frmRttest::frmRttest(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmRttest"));
  setWindowTitle(QStringLiteral("ピアソン相関係数の無相関検定"));
  Text1 = new QLineEdit(this);
  Text2 = new QLineEdit(this);
  Command1 = new QPushButton(QStringLiteral("計算"), this);
  Command1->setAutoDefault(false);
  Label3 = new QLabel(this);
  Label4 = new QLabel(this);
  Text3 = new QLineEdit(this);
  auto* lay = new QGridLayout(this);
  // Each box is heard by the label over it.
  auto named = [this](const QString& text, QWidget* box) {
    auto* l = new QLabel(text, this);
    l->setBuddy(box);
    return l;
  };
  lay->addWidget(named(QStringLiteral("Rを入力"), Text1), 0, 0);
  lay->addWidget(named(QStringLiteral("ｎを入力"), Text2), 0, 1);
  lay->addWidget(Text1, 1, 0);
  lay->addWidget(Text2, 1, 1);
  lay->addWidget(Command1, 1, 2);
  lay->addWidget(new QLabel(QStringLiteral("ｔ値"), this), 2, 0);
  lay->addWidget(new QLabel(QStringLiteral("ｄｆ"), this), 2, 1);
  lay->addWidget(named(QStringLiteral("確率(両側検定)"), Text3), 2, 2);
  lay->addWidget(Label3, 3, 0);
  lay->addWidget(Label4, 3, 1);
  lay->addWidget(Text3, 3, 2);
  lay->addWidget(new QLabel(QStringLiteral("n>20の場合ｽﾍﾟｱﾏﾝ順位相関でも使用できます"), this), 4, 0, 1, 3);
  setTabOrder(Text1, Text2);
  setTabOrder(Text2, Command1);
  setTabOrder(Command1, Text3);
  connect(Command1, &QPushButton::clicked, this, [this] { calculate(); });
  // Text3 is left out: it only receives the result, so there is nothing to check when the user
  // leaves it.
  for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text2, Command1}) w->installEventFilter(this);
  // Every control is heard as Tab reaches it.
  (new SpeakingWindow(p, this))->watchAll();
}

frmRttest::~frmRttest() = default;

void frmRttest::showWindow() {
  // A window that is still open keeps its values and just comes to the front; closeEvent() clears
  // loaded_, so a closed one comes back blank.
  if (!loaded_) {
    for (QLineEdit* b : {Text1, Text2, Text3}) b->clear();
    Label3->clear();
    Label4->clear();
    loaded_ = true;
  }
  show();
  bringForward(this);
}

void frmRttest::closeEvent(QCloseEvent* e) {
  loaded_ = false;
  e->accept();
}

void frmRttest::calculate() {
  const NoCorrelation r = noCorrelation(Val(Text1->text()), Val(Text2->text()));
  Label3->setText(r.t);
  Label4->setText(r.df);
  Text3->setText(r.p);
}

bool frmRttest::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && o == Command1) {
    // Enter presses the focused button.
    const auto key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // click() goes through the clicked signal, the same path as the mouse. Returning true ends
      // the key here, so one press calculates once.
      Command1->click();
      return true;
    }
  }
  if (e->type() != QEvent::FocusOut) return false;
  // The user leaving a box checks it; the focus sent back by a check (or
  // taken by a message box or another window) does not, so two boxes
  // never send it back and forth.
  const auto why = static_cast<QFocusEvent*>(e)->reason();
  if (why != Qt::TabFocusReason && why != Qt::BacktabFocusReason && why != Qt::MouseFocusReason &&
      why != Qt::ShortcutFocusReason)
    return false;
  if (o == Text1) {
    const double r = Val(Text1->text());
    // Exactly -1 and 1 pass this check, but noCorrelation() answers them with blanks.
    if (r < -1 || r > 1) {
      p_.msgOK(QStringLiteral("-1～1の範囲を入力してください"), QStringLiteral("不適当な相関値です"));
      // setFocus() without a reason reports OtherFocusReason, so the box that loses the focus
      // through this call fails the reason test above and raises no second message.
      Text1->setFocus();
    }
  } else if (o == Text2 && Val(Text2->text()) < 3) {
    p_.msgOK(QStringLiteral("3以上の値を入力してください"), QStringLiteral("不適当なNです"));
    Text2->setFocus();
  }
  // The event is passed on even after a warning, because the line edit must still process its own
  // loss of focus.
  return false;
}

}  // namespace vok
