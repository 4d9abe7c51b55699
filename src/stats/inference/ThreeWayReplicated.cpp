/*
 * Builds the table for two or more records per cell. Once crossedCells accepts the shape, the
 * total less the seven effects, ABC included, is left as the error within the cells.
 */
#include "stats/inference/ThreeWayReplicated.h"

namespace vok {

ThreeWayResult threeWayReplicated(const CrossedRequest& r) {
  const CrossedCells cells = crossedCells(r, CrossedKind::Replicated);
  if (cells.stop) return {cells.stop, {}};
  const CrossedSums s = crossedSums(cells, firstValues(r.values));
  const double sw = s.st - s.sa - s.sb - s.sc - s.sab - s.sac - s.sbc - s.sabc;
  ThreeWayResult res;
  std::optional<double> ms[9];
  AnovaTable& g = res.grid;
  g = crossedEffects(cells, s, ms);
  g.push_back(threeWayRow(QStringLiteral("交互作用ABC"), s.sabc, s.dfABC, ms[6]));
  // 2 x 2 x 2 cells of 3 records give 8 * 2 = 16.
  g.push_back(threeWayRow(QStringLiteral("細胞内誤差(個体差)"), sw, s.cells * (cells.cellSize - 1), ms[7]));
  g.push_back(threeWayRow(QStringLiteral("全体"), s.st, s.cells * cells.cellSize - 1, ms[8]));
  for (size_t row = 1; row <= 7; ++row) g[row][4] = threeWayF(ms[row - 1], ms[7]);
  return res;
}

}  // namespace vok
