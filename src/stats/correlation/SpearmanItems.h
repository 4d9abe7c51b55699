#pragma once
// Spearman's rank correlation between two groups of items: every item of
// group 1 against every item of group 2 over the records of the run (the
// marked records, else all), one entry per item pair in "KEKKA.TXT".
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "app/Program.h"
#include "stats/Analysis.h"

namespace vok {

struct RsItemsRequest {
  std::array<double, 4> bounds{};  // first and last item of group 1, of group 2, as typed
  bool useZeros = false;           // Check1: records holding a 0 count too
  bool fresh = false;              // Check2: the results file anew
  QString folder;                  // where "KEKKA.TXT" goes
};

struct RsItemsRun {
  // The bounds in order within each group: the window writes them back.
  std::array<int64_t, 4> bounds{};
  // The box (0..3) whose item number lies outside 1..itemCount, or -1;
  // the refusal has been heard and nothing was written.
  int refused = -1;
  AnalysisEnd end = AnalysisEnd::Refused;
  QString path;
};

// The bounds are checked before the results file is opened. The stop is
// asked before each item pair (hooks.pump first); hooks.tell shows the pair
// under way. A value beyond single precision ends the run with a message.
RsItemsRun rsItems(Program& p, const RsItemsRequest& r, const AnalysisHooks& hooks);

}  // namespace vok
