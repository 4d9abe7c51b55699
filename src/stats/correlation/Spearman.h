#pragma once
// Spearman's rank correlation. The rank routine serves every Spearman run
// (between records here, between items and the rank factor analyses
// later); rsr compares every record of one range with every record of a
// second range over a range of items and writes one entry per pair into
// "KEKKA.TXT", a block that the between-record factor analysis reads back.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "app/Program.h"
#include "stats/Analysis.h"

namespace vok {

// The mid-ranks (1..n, tied values sharing the mean of their places) of v,
// in v's own order; ties receives the size of each run of two or more
// equal values, smallest value first.
std::vector<double> midRanks(const std::vector<double>& v, std::vector<int>* ties = nullptr);

// The ranks of paired samples x and y (same length n) and the sums of the
// coefficient: D = sum (R1 - R2)^2, Tx and Ty = sum (t^3 - t) / 12 over the
// tie runs of x and of y, E = (n^3 - n) / 6.
struct RankSums {
  std::vector<double> r1, r2;
  std::vector<int> tiesX, tiesY;
  double D = 0, Tx = 0, Ty = 0, E = 0;
};
RankSums rankSums(const std::vector<double>& x, const std::vector<double>& y);

// The coefficient of a pair of samples. Pairs holding a 0 are left out
// unless useZeros; z counts them either way. Refused (text set) for fewer
// than 2 pairs ("Ｎ＜２のため計算不能") or when x or y is all one value
// ("lo is 0 include").
struct SpearmanPair {
  QString refusal;  // "" when computed
  int n = 0, z = 0;
  double rs1 = 0;  // with the tie correction: (E - D - Tx - Ty) / sqrt((E - 2Ty)(E - 2Tx))
  double rs2 = 0;  // 1 - 6 (D + Tx + Ty) / (n^3 - n)
  double cr = 0;   // (|D - E| - 1) / sqrt(E^2 / (n - 1))
  // For 20 pairs or more when rs1 is not exactly +-1: |t| at n - 2 df and
  // its two-sided p.
  bool hasT = false;
  double t = 0, p = 0;
};
SpearmanPair spearmanPair(const std::vector<double>& x, const std::vector<double>& y, bool useZeros);

// The entry of records i and k (IDs as stored in item 0): "/記録00005×00007",
// the IDs, the coefficients, n, Z, CR and, for n >= 20, t and p with the
// line end ("\r\n"). An entry of fewer than 20 pairs has no line end: the
// next entry continues its line (older files hold such lines too).
QString spearmanEntry(int64_t i, int64_t k, const QString& idI, const QString& idK, const SpearmanPair& s);

// The run between records a..b (group 1) and c..d (group 2).
struct RsrRequest {
  std::array<double, 4> bounds{};  // a, b, c, d as typed (leading number)
  bool useZeros = false;           // Check1: item pairs with a 0 count too
  bool fresh = false;              // Check2: the results file anew
  QString folder;                  // where "KEKKA.TXT" goes
};
struct RsrRun {
  // The bounds put in order within each group: the window writes them back.
  std::array<int64_t, 4> bounds{};
  // The boxes (0..3) refused with a beep, in order; the focus goes to the
  // last. Nothing ran when any was refused.
  std::vector<int> refused;
  AnalysisEnd end = AnalysisEnd::Refused;
  QString path;
};
// A number through a pattern whose decimal point stays when no decimal
// follows ("#####0.#####" gives "2." for 2).
QString withPoint(double v, const QString& pattern);
// "/" and each number from..to as the print statement writes it: "/ 1 / 2 ".
QString numberList(int64_t from, int64_t to);
// The group bounds a, b, c, d as typed, rounded and put in order within
// each group.
std::array<int64_t, 4> orderedBounds(const std::array<double, 4>& typed);
// The bound as the window shows it: " 4", "-3".
QString boundText(int64_t v);
// Checks, then the block through runAnalysis: the head, the item and
// record lines, one entry per pair. The stop is asked before each pair
// (hooks.pump first); hooks.tell shows the pair under way. A value beyond
// single precision ends the run with a message.
RsrRun rsr(Program& p, const RsrRequest& r, const AnalysisHooks& hooks);

}  // namespace vok
