#include "stats/inference/ThreeWayReplicated.h"

namespace vok {

ThreeWayResult threeWayReplicated(const CrossedRequest& r) {
  ThreeWayResult res;
  const CrossedCells cells = crossedCells(r, CrossedKind::Replicated);
  if (cells.stop) {
    res.stop = cells.stop;
    return res;
  }
  const CrossedSums s = crossedSums(cells, firstValues(r.values));
  const long long a = cells.levelsA - 1, b = cells.levelsB - 1, c = cells.levelsC - 1;
  const long long cellsN = (a + 1) * (b + 1) * (c + 1);
  const double st = s.q - s.ct;
  const double sw = st - s.sa - s.sb - s.sc - s.sab - s.sac - s.sbc - s.sabc;
  std::optional<double> ms[9];
  AnovaTable& g = res.grid;
  g = {threeWayHeadings(),
       threeWayRow(QStringLiteral("主効果A"), s.sa, a, ms[0]),
       threeWayRow(QStringLiteral("主効果B"), s.sb, b, ms[1]),
       threeWayRow(QStringLiteral("主効果C"), s.sc, c, ms[2]),
       threeWayRow(QStringLiteral("交互作用AB"), s.sab, a * b, ms[3]),
       threeWayRow(QStringLiteral("交互作用AC"), s.sac, a * c, ms[4]),
       threeWayRow(QStringLiteral("交互作用BC"), s.sbc, b * c, ms[5]),
       threeWayRow(QStringLiteral("交互作用ABC"), s.sabc, a * b * c, ms[6]),
       threeWayRow(QStringLiteral("細胞内誤差(個体差)"), sw, cellsN * (cells.cellSize - 1), ms[7]),
       threeWayRow(QStringLiteral("全体"), st, cellsN * cells.cellSize - 1, ms[8])};
  for (size_t row = 1; row <= 7; ++row) g[row][4] = threeWayF(ms[row - 1], ms[7]);
  return res;
}

}  // namespace vok
