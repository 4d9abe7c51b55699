#pragma once
// The smoothings of the shown span: the moving average over a typed number
// of points, the boundary smoothing that pulls each point standing out from
// its neighbours back by a typed number of standard errors, and the local
// least squares (Savitzky-Golay weights) with the first and second
// derivatives. Each leaves the span in waveData(1..n) and its result in
// waveSpec(1..n) and sets resultKind and resultSuffix; a refusal or a
// cancelled question leaves the last result as it was.
#include <array>

#include "waveform/SeriesData.h"

namespace vok {

struct Program;

// One row of least-squares weights: c(-p..p) at c[0..2p], divided by norm.
struct WeightRow {
  std::array<int, 11> c{};
  int norm = 1;
};
// type 1 the smoothed value (quadratic fit), 2 the first derivative
// (linear fit), 3 the second derivative (quadratic fit); p = 2..5.
const WeightRow& weightRow(int type, int p);

// The result of a least-squares run on values y(0..n-1) for type and p:
// the full windows by the weights, the ends extended from the outermost
// full windows (by slope and curvature for type 1, by the curvature for
// type 2, constant for type 3). n >= 2p + 1.
std::vector<double> leastSquares(const std::vector<double>& y, int type, int p);

// The menu entries; true when a result was made (the caller draws it).
bool mnuIH_Click(Program& p, SeriesState& s);     // 移動平均
bool mnuLimit_Click(Program& p, SeriesState& s);  // 境界値による
bool mnuM2_Click(Program& p, SeriesState& s);     // 最小二乗法による

}  // namespace vok
