/*
 * Computes three smoothings of the shown span and leaves each as the current result for the result
 * window to draw. Every menu entry runs the same path: refuse a span with missing samples, ask for
 * its parameters, copy the span to a zero-based vector, compute into a second vector, then store
 * both through keep and set the kind and suffix. Nothing in the state is written until all
 * questions are answered, which is what lets a cancel keep the previous result. The stored arrays
 * are one-based, so indexes shift by one between computing and storing.
 */
#include "waveform/SeriesSmoothing.h"

#include <cmath>

#include "app/Program.h"
#include "platform/Beep.h"
#include "store/TextHelpers.h"

namespace vok {

// The lookup is unchecked: type must be 1..3 and p 2..5, which callers have to ensure.
const WeightRow& weightRow(int type, int p) {
  // Rows for 5, 7, 9 and 11 points at a sample spacing of 1.
  static const WeightRow rows[3][4] = {
      {{{-3, 12, 17, 12, -3}, 35},
       {{-2, 3, 6, 7, 6, 3, -2}, 21},
       {{-21, 14, 39, 54, 59, 54, 39, 14, -21}, 231},
       {{-36, 9, 44, 69, 84, 89, 84, 69, 44, 9, -36}, 429}},
      {{{-2, -1, 0, 1, 2}, 10},
       {{-3, -2, -1, 0, 1, 2, 3}, 28},
       {{-4, -3, -2, -1, 0, 1, 2, 3, 4}, 60},
       {{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5}, 110}},
      {{{2, -1, -2, -1, 2}, 7},
       {{5, 0, -3, -4, -3, 0, 5}, 42},
       {{28, 7, -8, -17, -20, -17, -8, 7, 28}, 462},
       {{15, 6, -1, -6, -9, -10, -9, -6, -1, 6, 15}, 429}},
  };
  return rows[type - 1][p - 2];
}

namespace {

// The weighted sum of the window centred on k.
double apply(const WeightRow& r, const std::vector<double>& y, int64_t k, int p) {
  // The window needs p values on both sides of k. For 1, 4, 9, 16, 25 with p = 2 at the centre,
  // the three types give 315/35 = 9, 60/10 = 6 and 14/7 = 2: the value, slope and curvature of x
  // squared at 3.
  double sum = 0;
  for (int j = -p; j <= p; ++j) sum += r.c[static_cast<size_t>(j + p)] * y[static_cast<size_t>(k + j)];
  return sum / r.norm;
}

// The first step of every smoothing: a span with a missing sample is told
// and refused.
bool spanComplete(Program& p, const SeriesState& s) {
  for (int64_t j = s.viewFirst; j <= s.viewLast; ++j) {
    if (!s.present(j)) {
      p.msgOK(QStringLiteral("欠測値があるため計算できません"), QStringLiteral("警告"));
      return false;
    }
  }
  return true;
}

// Sample viewFirst + k for k = 0..n-1.
std::vector<double> spanValues(const SeriesState& s) {
  std::vector<double> y(static_cast<size_t>(std::max<int64_t>(s.shown(), 0)));
  for (size_t k = 0; k < y.size(); ++k) y[k] = s.sample(s.viewFirst + static_cast<int64_t>(k));
  return y;
}

// Both arrays take the values of positions 1..n.
void keep(SeriesState& s, const std::vector<double>& data, const std::vector<double>& spec) {
  // Sizing comes first because the copies write straight into existing elements; spec must be as
  // long as data.
  s.ensureArrays(static_cast<int64_t>(data.size()));
  std::copy(data.begin(), data.end(), s.waveData.begin() + 1);
  std::copy(spec.begin(), spec.end(), s.waveSpec.begin() + 1);
  s.markResultSpan();
}

// Computed at 0..n-1 and moved up by one, index 0 keeps position 1.
void keepFirstAtZero(SeriesState& s) {
  // Has to run after keep, since it copies the values just stored at index 1.
  s.waveData[0] = s.waveData[1];
  s.waveSpec[0] = s.waveSpec[1];
}

// The whole part of a typed number, within int.
int wholePart(double v) { return static_cast<int>(std::clamp(std::floor(v), -1.0e6, 1.0e6)); }

}  // namespace

std::vector<double> leastSquares(const std::vector<double>& y, int type, int p) {
  const int64_t n = static_cast<int64_t>(y.size());
  std::vector<double> out(y.size(), 0.0);
  const WeightRow& row = weightRow(type, p);
  // Only positions whose whole window lies inside y are computed here; the p positions at each end
  // are filled below.
  for (int64_t k = p; k <= n - 1 - p; ++k) out[static_cast<size_t>(k)] = apply(row, y, k, p);
  const int64_t last = n - 1 - p;
  // Each end first takes the value of its nearest full window, which is also the base that the
  // slope and curvature terms are added to.
  for (int i = 0; i < p; ++i) {
    out[static_cast<size_t>(i)] = out[static_cast<size_t>(p)];
    out[static_cast<size_t>(n - 1 - i)] = out[static_cast<size_t>(last)];
  }
  // Weights exist for three types only, so type 3 must leave before the lookup of type + 1.
  if (type == 3) return out;
  // The ends follow the outermost full windows: their slope, and for the
  // smoothed values their curvature too.
  const WeightRow& next = weightRow(type + 1, p);
  // The next type is the derivative of the one computed: slope for type 1, curvature for type 2.
  // eL and eR stay 0 for type 2, so its ends run straight.
  const double dL = apply(next, y, p, p), dR = apply(next, y, last, p);
  double eL = 0, eR = 0;
  if (type == 1) eL = apply(weightRow(3, p), y, p, p), eR = apply(weightRow(3, p), y, last, p);
  for (int i = 0; i < p; ++i) {
    // The distance from the end position to the centre of the outermost full window. For 1, 4, 9,
    // 16, 25 with type 1 and p = 2, position 0 has d = 2 and becomes 9 - 12 + 4 = 1, and the last
    // becomes 9 + 12 + 4 = 25.
    const double d = p - i;
    out[static_cast<size_t>(i)] += -dL * d + eL / 2 * d * d;
    out[static_cast<size_t>(n - 1 - i)] += dR * d + eR / 2 * d * d;
  }
  return out;
}

bool mnuIH_Click(Program& p, SeriesState& s) {
  if (!spanComplete(p, s)) return false;
  const int64_t n = s.shown();
  if (n < 4) {
    beep();
    return false;
  }
  const QString answer = p.inputTin(QStringLiteral("移動平均ためのポイント数を入力してください"),
                                    QStringLiteral("ポイント数入力"), QStringLiteral("7"));
  if (answer.isEmpty()) return false;
  const double w = Val(answer);
  // Written as a negated range so that a NaN is refused as well.
  if (!(w >= 2 && w <= static_cast<double>(n))) {
    beep();
    return false;
  }
  const std::vector<double> y = spanValues(s);
  // The window of position i: i - h + m for m = 0.. while m <= w - 1.
  const int64_t h = static_cast<int64_t>(std::nearbyint(w)) / 2;
  // For w = 5 the window runs from i - 2 to i + 2; for w = 4 it runs from i - 2 to i + 1, one
  // longer on the left.
  const int64_t width = static_cast<int64_t>(std::floor(w - 1)) + 1;
  std::vector<double> avg(y.size(), missingValue);
  for (int64_t i = 1; i <= n; ++i) {
    const int64_t from = i - h, to = from + width - 1;
    // These positions keep missingValue: with n = 10 and w = 4, only positions 3 to 9 get an
    // average.
    if (from < 1 || to > n) continue;
    double sum = 0;
    for (int64_t q = from; q <= to; ++q) sum += y[static_cast<size_t>(q - 1)];
    avg[static_cast<size_t>(i - 1)] = sum / w;
  }
  keep(s, y, avg);
  s.resultKind = 2;
  // The result drawing parses this suffix back with Val to find the window width, so it must
  // remain a plain number.
  s.resultSuffix = numText(w);
  return true;
}

bool mnuLimit_Click(Program& p, SeriesState& s) {
  if (!spanComplete(p, s)) return false;
  const double lim0 = Val(p.inputTin(QStringLiteral("境界値を入力してください(標準誤差単位)"),
                                     QStringLiteral("境界値入力"), QStringLiteral("1")));
  if (!(lim0 > 0)) {
    beep();
    return false;
  }
  const std::vector<double> y = spanValues(s);
  const size_t n = y.size();
  // Starting from a copy keeps the first and last points, which lack a neighbour, and lets each
  // mean use original values rather than smoothed ones.
  std::vector<double> out(y);
  // Testing k + 1 < n instead of k < n - 1 avoids unsigned wraparound when n is 0.
  for (size_t k = 1; k + 1 < n; ++k) {
    // How far the point lies from its neighbours' mean, against s standard
    // errors of a count (its square root).
    const double d = (y[k - 1] + y[k + 1]) / 2 - y[k];
    const double lim = lim0 * std::sqrt(std::fabs(y[k]));
    // A point of 144 between two of 100 has d = -44 and, for lim0 = 1, lim = 12, so it becomes
    // 132. A smaller deviation leaves the point alone.
    if (std::fabs(d) >= lim) out[k] = y[k] + (d > 0 ? lim : d < 0 ? -lim : 0.0);
  }
  s.clearArrays();
  keep(s, y, out);
  keepFirstAtZero(s);
  s.resultKind = 3;
  s.resultSuffix = numText(lim0);
  return true;
}

bool mnuM2_Click(Program& p, SeriesState& s) {
  if (!spanComplete(p, s)) return false;
  const int64_t n = s.shown();
  int type = 0;
  for (;;) {
    const QString answer = p.inputTin(QStringLiteral("1.f(x)   2.f'(x)   3. f''(x) \r1-3を入力"),
                                      QStringLiteral("関数タイプを入力"), QStringLiteral("1"));
    if (answer.isEmpty()) return false;
    type = wholePart(Val(answer));
    if (type >= 1 && type <= 3) break;
    beep();
  }
  // The window of 2p + 1 points must fit the span and the weight table ends at 5: 9 samples allow
  // at most 4.
  const int64_t pmax = std::min<int64_t>((n - 1) / 2, 5);
  int prec = 0;
  for (;;) {
    const QString answer =
        p.inputTin(QStringLiteral("精度を2～") + numText(static_cast<long long>(pmax)) + QStringLiteral("の間で入力してください"),
                   QStringLiteral("精度を入力"), QStringLiteral("5"));
    if (answer.isEmpty()) return false;
    prec = wholePart(Val(answer));
    // Passing this test establishes what leastSquares relies on: a p in the table and at least 2p
    // + 1 values.
    if (prec >= 2 && prec <= pmax) break;
    beep();
  }
  const std::vector<double> y = spanValues(s);
  keep(s, y, leastSquares(y, type, prec));
  keepFirstAtZero(s);
  s.resultKind = 4;
  static const char* const labels[] = {"f(X)", "一次導関数", "二次導関数"};
  s.resultSuffix = QString::fromUtf8(labels[type - 1]) + QStringLiteral("　精度=") + numText(static_cast<long long>(prec));
  return true;
}

}  // namespace vok
