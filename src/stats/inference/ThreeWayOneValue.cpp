#include "stats/inference/ThreeWayOneValue.h"

namespace vok {

ThreeWayResult threeWayOneValue(const CrossedRequest& r, bool subjects) {
  ThreeWayResult res;
  const CrossedCells cells = crossedCells(r, subjects ? CrossedKind::Subjects : CrossedKind::Treatments);
  if (cells.stop) {
    res.stop = cells.stop;
    return res;
  }
  const CrossedSums s = crossedSums(cells, firstValues(r.values));
  const long long a = cells.levelsA - 1, b = cells.levelsB - 1, c = cells.levelsC - 1;
  const double st = s.q - s.ct;
  const double se = st - s.sa - s.sb - s.sc - s.sab - s.sac - s.sbc;
  std::optional<double> ms[8];
  AnovaTable& g = res.grid;
  g = {threeWayHeadings(),
       threeWayRow(QStringLiteral("主効果A"), s.sa, a, ms[0]),
       threeWayRow(QStringLiteral("主効果B"), s.sb, b, ms[1]),
       threeWayRow(QStringLiteral("主効果C"), s.sc, c, ms[2]),
       threeWayRow(QStringLiteral("交互作用AB"), s.sab, a * b, ms[3]),
       threeWayRow(QStringLiteral("交互作用AC"), s.sac, a * c, ms[4]),
       threeWayRow(QStringLiteral("交互作用BC"), s.sbc, b * c, ms[5]),
       threeWayRow(QStringLiteral("誤差"), se, a * b * c, ms[6]),
       threeWayRow(QStringLiteral("全体"), st, (a + 1) * (b + 1) * (c + 1) - 1, ms[7])};
  const std::optional<double>& err = ms[6];
  if (subjects) {
    // C is the subjects: A and B against their interactions with them; C
    // and those interactions have no denominator.
    const QString none = QStringLiteral("検定できない");
    g[1][4] = threeWayF(ms[0], ms[4]);
    g[2][4] = threeWayF(ms[1], ms[5]);
    g[3][4] = none;
    g[4][4] = threeWayF(ms[3], err);
    g[5][4] = none;
    g[6][4] = none;
  } else {
    for (size_t row = 1; row <= 6; ++row) g[row][4] = threeWayF(ms[row - 1], err);
  }
  return res;
}

}  // namespace vok
