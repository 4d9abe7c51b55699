#pragma once
// The one runner of a statistics analysis: the current record written
// first, the record range fixed, the check heard, the results file opened
// anew or for appending, the head, the analysis' block, the stop line or
// the trailer, the file closed. An analysis supplies only its title, its
// check and its block.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/Program.h"
#include "stats/ResultsFile.h"

namespace vok {

enum class AnalysisEnd { Done, Stopped, Failed, Refused };

// Records first..last of the open data file.
struct RecordRange {
  int64_t first = 1, last = 0;
};

// Which marked range counts: only a range of whole records (rangeMode 2),
// or any marked range; otherwise the whole file.
enum class RangeRule { MarkedRecords, AnyRange };
RecordRange analysisRange(const Program& p, RangeRule rule);

struct AnalysisHooks {
  // Before each step, with its progress text (the event loop may run here).
  std::function<void(const QString&)> progress;
  // The viewer shows `shown` and `said` is spoken ("" says nothing); the
  // event loop does not run.
  std::function<void(const QString& shown, const QString& said)> tell;
  // Lets the event loop run once.
  std::function<void()> pump;
  // Asked at each step: true ends the run with "強制終了!!".
  std::function<bool()> stop;
  bool stopped() const { return stop && stop(); }
};

// Why an analysis will not run: said with msgOK, after a beep.
struct AnalysisRefusal {
  QString message, title;
};

// The first cell among items in records first..last whose leading number
// leaves the range every analysis keeps to (valueInRange), as a refusal
// naming its record and item; nothing when every value fits.
std::optional<AnalysisRefusal> valueRangeRefusal(const Program& p, const std::vector<int>& items, int64_t first,
                                                 int64_t last);
// The same refusal said (a beep, then msgOK); true when the values fit.
bool valuesFit(Program& p, const std::vector<int>& items, int64_t first, int64_t last);

struct Analysis {
  // The first line of the head.
  QString title;
  RangeRule range = RangeRule::MarkedRecords;
  // The items whose values the analysis reads: a value out of range in
  // any of them, within the record range, refuses the run after check.
  std::vector<int> items;
  // Whether a normal end writes "9999" and "RECORD first - last".
  bool trailer = true;
  // Asked before the file is opened; a refusal runs nothing.
  std::function<std::optional<AnalysisRefusal>(const RecordRange&)> check;
  // The body of the block after the head: Done, Stopped (the runner then
  // writes the stop line) or Failed.
  std::function<AnalysisEnd(ResultsFile&, const RecordRange&)> block;
};

struct AnalysisRun {
  AnalysisEnd end = AnalysisEnd::Failed;
  QString path;  // the results file
};

// After a block's body: the stop line after a stop, the trailer after a
// normal end when asked; Failed once a write has failed.
AnalysisEnd endBlock(ResultsFile& out, AnalysisEnd end, const RecordRange& range, bool trailer);

// The whole run into "KEKKA.TXT" of folder (anew when fresh); outPath
// becomes the results file after a normal end.
AnalysisRun runAnalysis(Program& p, const Analysis& a, const QString& folder, bool fresh);

}  // namespace vok
