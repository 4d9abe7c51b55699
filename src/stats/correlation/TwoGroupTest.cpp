/*
 * Computes t and F of two groups from their means, deviations and sizes. tfStat does the
 * arithmetic and already formats F; tfLabels formats the rest, adds p and blanks what is not
 * finite.
 */
#include "stats/correlation/TwoGroupTest.h"

#include <cmath>

#include "stats/Probability.h"
#include "store/FormatPattern.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

QString finiteOr(double v, const QString& text) { return std::isfinite(v) ? text : QString(); }

}  // namespace

TFStat tfStat(const TwoGroups& g) {
  TFStat r;
  // Written as a negation so that a size that is not a number is caught too.
  if (!(g.n1 > 1 && g.n2 > 1)) {
    r.f = fmt(0, QStringLiteral("#####.###"));
    return r;
  }
  // n s^2 is a group's sum of squares: n 10, s 2 and n 12, s 3 give (40 + 108) / 20 = 7.4.
  const double v = (g.n1 * g.s1 * g.s1 + g.n2 * g.s2 * g.s2) / (g.n1 + g.n2 - 2);
  const double se = std::sqrt((1 / g.n1 + 1 / g.n2) * v);
  r.t = (g.m1 - g.m2) / se;
  r.df = g.n1 + g.n2 - 2;
  // Each group's unbiased variance; the larger goes on top.
  const double var1 = g.n1 * g.s1 * g.s1 / (g.n1 - 1), var2 = g.n2 * g.s2 * g.s2 / (g.n2 - 1);
  // In the same example 40 / 9 = 4.44 and 108 / 11 = 9.82, so group 2 goes on top: F 2.209 with
  // "11 / 9".
  const bool second = var2 > var1;
  const double top = second ? var2 : var1, bottom = second ? var1 : var2;
  const double f = top / bottom;
  if (bottom > 0 && std::isfinite(f)) {
    r.f = fmt(f, QStringLiteral("#####.###"));
    const double dfTop = (second ? g.n2 : g.n1) - 1, dfBottom = (second ? g.n1 : g.n2) - 1;
    r.fdf = numText(dfTop).trimmed() + QStringLiteral(" / ") + numText(dfBottom).trimmed();
  }
  return r;
}

TFLabels tfLabels(const TwoGroups& g) {
  const TFStat s = tfStat(g);
  TFLabels l;
  l.t = finiteOr(s.t, fmt(s.t, QStringLiteral("###.###")));
  l.tdf = finiteOr(s.df, numText(s.df));
  l.f = s.f;
  l.fdf = s.fdf;
  double t = s.t;
  const double p = prbT(t, wholeDf(s.df));
  l.p = std::isfinite(s.t) ? fmt(p, QStringLiteral("0.#######")) : QString();
  return l;
}

}  // namespace vok
