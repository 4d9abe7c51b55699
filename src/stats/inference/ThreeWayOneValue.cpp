/*
 * Builds the table of a complete A x B x C design with one record per cell. crossedCells must
 * accept the shape before crossedSums may run; what the main effects and two-way interactions
 * leave of the total becomes the error, on the degrees of freedom of ABC.
 */
#include "stats/inference/ThreeWayOneValue.h"

namespace vok {

ThreeWayResult threeWayOneValue(const CrossedRequest& r, bool subjects) {
  const CrossedCells cells = crossedCells(r, subjects ? CrossedKind::Subjects : CrossedKind::Treatments);
  if (cells.stop) return {cells.stop, {}};
  const CrossedSums s = crossedSums(cells, firstValues(r.values));
  const double se = s.st - s.sa - s.sb - s.sc - s.sab - s.sac - s.sbc;
  ThreeWayResult res;
  std::optional<double> ms[8];
  AnovaTable& g = res.grid;
  g = crossedEffects(cells, s, ms);
  g.push_back(threeWayRow(QStringLiteral("誤差"), se, s.dfABC, ms[6]));
  g.push_back(threeWayRow(QStringLiteral("全体"), s.st, s.cells - 1, ms[7]));
  const std::optional<double>& err = ms[6];
  if (subjects) {
    // C is the subjects: A and B against their interactions with them; C
    // and those interactions have no denominator.
    const QString none = QStringLiteral("検定できない");
    // ms runs A, B, C, AB, AC, BC, so ms[4] is AC and ms[5] is BC.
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
