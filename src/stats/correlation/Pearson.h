#pragma once
// Pearson's product-moment correlation of marked items over a range of
// records, written as one block of the results file.
#include <QString>
#include <cstdint>
#include <vector>

#include "app/Program.h"
#include "stats/Analysis.h"
#include "stats/ResultsFile.h"

namespace vok {

struct PearsonRequest {
  // The mark of each item 0..itemCount: 1 group 1, 2 group 2, 0 none.
  std::vector<int> marks;
  // Group 1 against group 2; otherwise every ordered pair within group 1.
  bool betweenGroups = false;
  // Records first..last of the open data file.
  int64_t first = 1, last = 0;
};

// The progress hook is called before each pair, the stop hook after it.
using PearsonHooks = AnalysisHooks;
using PearsonEnd = AnalysisEnd;

// The item numbers of a group list, in item order, item 0 included (its
// place counts in the progress texts, it is never paired).
std::vector<int> groupList(const std::vector<int>& marks, int mark);

// The correlation of the pairs whose two values are both non-zero: n pairs
// and r; ok is false when n <= 1 or either standard deviation is 0.
struct PearsonPair {
  int64_t n = 0;
  double r = 0;
  bool ok = false;
};
PearsonPair pearsonPair(const std::vector<double>& x, const std::vector<double>& y);

// The values of the items over records first..last, read in one pass: a
// value is the cell's leading number (0 for none).
std::vector<std::vector<double>> readColumns(Program& p, const std::vector<int>& items, int64_t first, int64_t last,
                                             bool* failed = nullptr);

// The block after the head: the pair line and the value line (or the
// refusal line) of every pair, an empty line after each first item, then
// "9999" and the record range; a stop writes "強制終了!!" and ends.
PearsonEnd pearsonBlock(Program& p, const PearsonRequest& r, ResultsFile& out, const PearsonHooks& hooks);

// A whole run through runAnalysis: the head "ﾋﾟｱｿﾝ積率相関係数", the block,
// the marked records (rangeMode 2) or the whole file.
using PearsonRun = AnalysisRun;
PearsonRun calcRp(Program& p, PearsonRequest r, const QString& folder, bool fresh, const PearsonHooks& hooks);

}  // namespace vok
