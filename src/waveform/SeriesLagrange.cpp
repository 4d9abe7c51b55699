/*
 * Fills the missing samples of the shown span, or estimates a value at a typed sample number, with
 * one polynomial through the span's present samples. Both entries first gather the nodes with
 * spanNodes, which tells the user and stops them when the span does not qualify. NodePolynomial
 * then prepares its weights once and is evaluated wherever a value is needed. Nodes carry
 * positions 1..n within the span, not sample numbers, so callers must convert before evaluating.
 */
#include "waveform/SeriesLagrange.h"

#include <algorithm>
#include <cmath>

#include "app/Program.h"
#include "store/TextHelpers.h"

namespace vok {

// weights_ is sized from the member xs_, which is declared first and so already filled; the
// parameter xs has been moved from by then.
NodePolynomial::NodePolynomial(std::vector<double> xs, std::vector<double> ys)
    : xs_(std::move(xs)), ys_(std::move(ys)), weights_(xs_.size()) {
  // w_i = 1 / prod (x_i - x_m): thousands of factors leave the double range
  // either way, so each product is kept as log2 of its size and a sign, and
  // the weights are scaled by the largest (the scale cancels).
  const size_t k = xs_.size();
  std::vector<double> log2w(k);
  std::vector<int> sign(k, 1);
  for (size_t i = 0; i < k; ++i) {
    double mant = 1;
    long long exp = 0;
    for (size_t m = 0; m < k; ++m) {
      if (m == i) continue;
      const double d = xs_[i] - xs_[m];
      if (d < 0) sign[i] = -sign[i];
      mant *= std::fabs(d);
      // Rescaling at 2^500 and 2^-500 leaves ample room for the next factor, so the running
      // product neither overflows nor sinks to zero.
      if (mant > 0x1p500 || mant < 0x1p-500) {
        int e = 0;
        mant = std::frexp(mant, &e);
        exp += e;
      }
    }
    log2w[i] = -(std::log2(mant) + static_cast<double>(exp));
  }
  // The largest weight becomes 1 in size. Nodes 1, 2, 4 have products 3, -2, 6, thus weights 1/3,
  // -1/2, 1/6, scaled to 2/3, -1, 1/3.
  const double top = k ? *std::max_element(log2w.begin(), log2w.end()) : 0;
  for (size_t i = 0; i < k; ++i) weights_[i] = sign[i] * std::exp2(log2w[i] - top);
}

double NodePolynomial::operator()(double x) const {
  double num = 0, den = 0;
  for (size_t i = 0; i < xs_.size(); ++i) {
    const double d = x - xs_[i];
    // On a node the quotient would divide by zero, so the node's own value is returned.
    if (d == 0) return ys_[i];
    const double t = weights_[i] / d;
    num += t * ys_[i];
    den += t;
  }
  // With values 1, 4, 16 at nodes 1, 2, 4 and x = 3, num is -9 and den is -1, giving 9.
  return num / den;
}

namespace {

const QString kCannot = QStringLiteral("計算不能");

// The span's present samples as nodes at their positions 1..n; false (told)
// when there are fewer than 3 or none is missing.
bool spanNodes(Program& p, const SeriesState& s, std::vector<double>& xs, std::vector<double>& ys) {
  const int64_t n = s.shown();
  for (int64_t q = 1; q <= n; ++q) {
    const double v = s.sample(s.viewFirst + q - 1);
    if (isMissing(v)) continue;
    xs.push_back(static_cast<double>(q));
    ys.push_back(v);
  }
  const int64_t known = static_cast<int64_t>(xs.size());
  if (known < 3) {
    p.msgOK(QStringLiteral("既知データが少ないです"), kCannot);
    return false;
  }
  if (known == n) {
    p.msgOK(QStringLiteral("欠損データがありません"), kCannot);
    return false;
  }
  return true;
}

void tellOverflow(Program& p) {
  p.msgOK(QStringLiteral("オーバフロウしました計算に使用する範囲を狭くしてください"), QStringLiteral("オーバーフロウ"));
}

void copySpan(SeriesState& s) {
  const int64_t n = s.shown();
  s.ensureArrays(n);
  for (int64_t q = 1; q <= n; ++q) s.waveData[static_cast<size_t>(q)] = s.sample(s.viewFirst + q - 1);
}

}  // namespace

CompletionEnd completeMissing(Program& p, SeriesState& s) {
  if (s.viewLast - s.viewFirst > 10000) {
    p.msgOK(QStringLiteral("データ数は10000個以下にしてください"), QStringLiteral("データ多すぎます"));
    return CompletionEnd::Refused;
  }
  // A refusal leaves the arrays of the result shown as they are.
  std::vector<double> xs, ys;
  if (!spanNodes(p, s, xs, ys)) return CompletionEnd::Refused;
  const int64_t n = s.shown();
  const NodePolynomial poly(std::move(xs), std::move(ys));
  // Results collect here first, so an overflow can return before s is touched.
  std::vector<double> done(static_cast<size_t>(n + 1), 0.0);
  for (int64_t q = 1; q <= n; ++q) {
    const double v = s.sample(s.viewFirst + q - 1);
    done[static_cast<size_t>(q)] = isMissing(v) ? poly(static_cast<double>(q)) : v;
    if (!std::isfinite(done[static_cast<size_t>(q)])) {
      tellOverflow(p);
      return CompletionEnd::Overflow;
    }
  }
  s.clearArrays();
  // This sizes the arrays for n, so it must come before the copy into waveSpec.
  copySpan(s);
  std::copy(done.begin() + 1, done.end(), s.waveSpec.begin() + 1);
  s.resultKind = 1;
  s.markResultSpan();
  return CompletionEnd::Done;
}

void estimateAt(Program& p, SeriesState& s) {
  std::vector<double> xs, ys;
  if (!spanNodes(p, s, xs, ys)) return;
  copySpan(s);
  double X = 0;
  for (;;) {
    const QString answer = p.inputTin(QStringLiteral("X点？ "), QStringLiteral("X点入力"), QStringLiteral("1.5"));
    if (answer.isEmpty()) return;
    X = Val(answer);
    if (X >= static_cast<double>(s.viewFirst) && X <= static_cast<double>(s.viewLast)) break;
  }
  // With viewFirst 101, a typed 103.5 is evaluated at position 3.5.
  const double e = NodePolynomial(std::move(xs), std::move(ys))(X - static_cast<double>(s.viewFirst) + 1);
  if (!std::isfinite(e)) return tellOverflow(p);
  s.waveSpec[0] = e;
  p.msgOK(QStringLiteral("X=") + numText(X) + QStringLiteral("の推定値は") + numText(e), QString());
}

}  // namespace vok
