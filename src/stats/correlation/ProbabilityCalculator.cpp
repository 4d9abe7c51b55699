/*
 * Turns the texts of the calculator window into an outcome that the caller applies; no widget is
 * touched here. calculate() picks the distribution from the caption, checks the inputs one after
 * another and returns at the first that fails, with a message and the box to go to or just a beep.
 * Otherwise it returns the formatted probability. resultColour() works afterwards from that
 * formatted text, not from the unrounded number.
 */
#include "stats/correlation/ProbabilityCalculator.h"

#include <cmath>

#include "editing/Formula.h"
#include "stats/Probability.h"
#include "stats/ReportText.h"
#include "store/FormatPattern.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kSetting = QStringLiteral("設定値エラー");
const QString kDfTitle = QStringLiteral("自由度エラー");

bool blank(const QString& t) { return t.trimmed().isEmpty(); }
// Blank, or not a plain number.
bool notNumber(const QString& t) { return blank(t) || isNum(t.trimmed()) != 0; }

// Blanks label3, so a z from an earlier raw score does not outlive the refusal; label1 stays unset
// and the result label is not touched.
CalculatorOutcome refuse(const QString& message, const QString& title, int focus) {
  CalculatorOutcome o;
  o.message = message;
  o.title = title;
  o.focus = focus;
  o.label3 = QString();
  return o;
}

CalculatorOutcome shown(const QString& label1) {
  CalculatorOutcome o;
  o.label1 = label1;
  return o;
}

// The degrees of freedom of the t and chi-square modes, or their refusal.
std::optional<CalculatorOutcome> dfRefusal(const QString& text2) {
  // The order decides the message: 0 or a text is refused here, while 0.5 or -3 goes on to the
  // next test.
  if (notNumber(text2) || Val(text2) == 0)
    return refuse(QStringLiteral("正しく自由度を入力してください"), kDfTitle, 2);
  if (Val(text2) < 1) return refuse(QStringLiteral("1以上の自由度を入力してください"), kDfTitle, 2);
  return std::nullopt;
}

QString finite(double v, const QString& pattern) { return std::isfinite(v) ? fmt(v, pattern) : QString(); }

CalculatorOutcome binomial(Program& p, const CalculatorInput& in) {
  const double r = Val(in.text1), n = Val(in.text3);
  CalculatorOutcome o;
  // A negative, blank or fractional number of events: refused by ear.
  if (r < 0 || blank(in.text1) || r != std::floor(r)) {
    o.label1 = QString();
    o.beep = true;
    return o;
  }
  // Tested before n itself, so 3 events in 0 trials are refused here; the n <= 0 test below is
  // left with the case of 0 events in 0 trials.
  if (r > n) {
    o = refuse(QStringLiteral("生起回数入力値が試行回を越しています"), QStringLiteral("入力値エラー"), 1);
    // Undoes the blanking done by refuse(), so the label keeps its text.
    o.label3.reset();
    o.clearText1 = true;
    o.label1 = QString();
    return o;
  }
  const QString badRate = QStringLiteral("出現率の値が不正です.式又は数値の＞＝0～＜1を設定してください.");
  if (blank(in.text2)) return refuse(QStringLiteral("出現率の値が不正です"), kSetting, 2);
  if (notNumber(in.text3) || n <= 0) return refuse(QStringLiteral("試行回の値が不正です"), kSetting, 3);
  if (n > 10000) return refuse(QStringLiteral("試行回は1万回以下に設定してください"), kSetting, 3);
  // The rate may be an expression (1/6); one that cannot be worked out,
  // a missing operand included, is refused like 0.
  QString formula = in.text2;
  const std::optional<double> rate = calcFormula(p, formula);
  // Both ends are excluded: 1/6 passes, 0 and 1 do not. Written as a negation, the test also
  // refuses NaN.
  if (!rate || !(*rate > 0 && *rate < 1)) return refuse(badRate, kSetting, 2);
  const BinomialProbability b = Bp(r, *rate, n);
  if (!std::isfinite(b.term) || !std::isfinite(b.cumulative)) return shown(QString());
  return shown(fmt(b.term, QStringLiteral(" ###0.00000000000000000")) + u'\r' +
               fmt(b.cumulative, QStringLiteral("(##0.00000000000000000)")));
}

CalculatorOutcome normal(const CalculatorInput& in) {
  CalculatorOutcome o;
  double z = Val(in.text1);
  if (in.rawScore) {
    // A zero deviation has to stop here, as it is the divisor of the z below.
    if (notNumber(in.text2) || Val(in.text2) == 0) {
      o = refuse(QStringLiteral("標準偏差の値が不正です"), kSetting, 2);
      o.label7 = QStringLiteral("素点入力");
      return o;
    }
    if (notNumber(in.text3)) {
      o = refuse(QStringLiteral("平均値が不正です"), kSetting, 3);
      o.label7 = QStringLiteral("素点入力");
      return o;
    }
    // Score 60, mean 50 and deviation 30 give 0.33333, and the probability is then worked out from
    // these five decimals, not from 1/3.
    const QString shownZ = finite((Val(in.text1) - Val(in.text3)) / Val(in.text2), QStringLiteral("###.#####"));
    o.label3 = shownZ;
    // The z of a raw score is used as shown.
    z = Val(shownZ);
  }
  o.label7 = in.rawScore ? QStringLiteral("素点入力") : QStringLiteral("z入力");
  // The curve is symmetric, so the sign is dropped: z = 2 and z = -2 both give P = 0.97725, shown
  // as 0.47725 from the mean and 0.02275 in the tail.
  const double P = norm(std::fabs(z));
  o.label1 = std::isfinite(z) ? fmt(P - 0.5, QStringLiteral("##0.00000")) + fmt(1 - P, QStringLiteral(" (##0.00000)"))
                              : QString();
  return o;
}

}  // namespace

// The captions serve as keys. The t caption must match in full, the others by a phrase, and
// whatever matches nothing is taken as normal. resultColour() tests phrases of its own, so a
// reworded caption has to suit both functions.
CalculatorKind calculatorKind(const QString& caption) {
  if (caption.contains(QStringLiteral("2項分布"))) return CalculatorKind::Binomial;
  if (caption.contains(QStringLiteral("F値から確率"))) return CalculatorKind::F;
  if (caption.contains(QStringLiteral("ｶｲ自乗"))) return CalculatorKind::ChiSquare;
  if (caption == u"t値から確率(両側分布)を求める") return CalculatorKind::T;
  return CalculatorKind::Normal;
}

CalculatorOutcome calculate(Program& p, const CalculatorInput& in) {
  switch (calculatorKind(in.caption)) {
    case CalculatorKind::Binomial:
      return binomial(p, in);
    case CalculatorKind::Normal:
      return normal(in);
    case CalculatorKind::T: {
      if (auto no = dfRefusal(in.text2)) return *no;
      double t = Val(in.text1);
      CalculatorOutcome o = shown(finite(prbT(t, wholeDf(Val(in.text2))), QStringLiteral("###0.00000")));
      o.label7 = QStringLiteral("t入力");
      return o;
    }
    case CalculatorKind::F: {
      const double f = Val(in.text1);
      // Checked before the degrees of freedom and answered by a beep alone, since a value is heard
      // while it is being typed: "0.5" beeps at "0" and "0." and computes at the last digit.
      if (!(f > 0)) {
        CalculatorOutcome o;
        o.beep = true;
        return o;
      }
      // Unlike dfRefusal(), this accepts fractions below 1, such as 0.5.
      if (notNumber(in.text2) || Val(in.text2) <= 0)
        return refuse(QStringLiteral("自由度(分子)の値が不正です"), kSetting, 2);
      if (notNumber(in.text3) || Val(in.text3) <= 0)
        return refuse(QStringLiteral("自由度(分母)の値が不正です"), kSetting, 3);
      return shown(finite(prbF(f, Val(in.text2), Val(in.text3)), QStringLiteral("0.000000000")));
    }
    case CalculatorKind::ChiSquare: {
      if (auto no = dfRefusal(in.text2)) return *no;
      const double x = Val(in.text1);
      // A negative chi-square value has no tail to show.
      return shown(x < 0 ? QString() : finite(prbChi(x, Val(in.text2)), QStringLiteral("###0.00000")));
    }
  }
  return {};
}

std::optional<QColor> resultColour(const QString& caption, const QString& result) {
  if (!caption.contains(QStringLiteral("ｶｲ")) && !caption.contains(QStringLiteral("t値")) &&
      !caption.contains(QStringLiteral("F値から確率を求める")))
    return std::nullopt;
  const QString t = result.trimmed();
  if (t.isEmpty() || readNumber(t) == std::nullopt) return QColor(255, 255, 255);
  const double v = Val(t);
  // The stricter limit comes first, as such a value also meets the second one: 0.007 is yellow,
  // 0.03 pale yellow, 0.2 white. Rounding counts: a t probability of 0.050004 is shown as 0.05000
  // and so turns pale yellow.
  if (v <= 0.01) return QColor(255, 255, 0);
  if (v <= 0.05) return QColor(255, 255, 192);
  return QColor(255, 255, 255);
}

}  // namespace vok
