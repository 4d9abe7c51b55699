/*
 * Carries an analysis from its description to a finished results file. runAnalysis saves the typed
 * value before it fixes the range, then lets the analysis' own check and the value check refuse,
 * and opens the file only after both have passed. The block writes between the head and the
 * ending; endBlock adds the last lines and reports Failed once the file has had a write error.
 */
#include "stats/Analysis.h"

#include <algorithm>

#include "platform/Beep.h"
#include "stats/ReportText.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

RecordRange analysisRange(const Program& p, RangeRule rule) {
  const RecordStore& s = p.store;
  const bool marked = rule == RangeRule::MarkedRecords ? s.rangeMode == 2 : s.rangeMode != 0;
  // The two ends may be held in either order: 9 and 4 give records 4 to 9.
  if (marked) return {std::min(s.rangeFirstREC, s.rangeLastREC), std::max(s.rangeFirstREC, s.rangeLastREC)};
  // An empty file gives 1 to 0, a range that holds no record.
  return {1, s.recordCount()};
}

std::optional<AnalysisRefusal> valueRangeRefusal(const Program& p, const std::vector<int>& items, int64_t first,
                                                 int64_t last) {
  const RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  std::vector<int> read;
  for (int i : items)
    if (i >= 0 && i <= L.itemCount) read.push_back(i);
  first = std::max<int64_t>(first, 1);
  last = std::min(last, s.recordCount());
  if (read.empty() || last < first) return std::nullopt;
  RecordReader reader(s.file1, 256 * s.recClass, first);
  QString cell;
  // r names the right record only while next() is called exactly once per turn.
  for (int64_t r = first; r <= last; ++r) {
    const char* rec = reader.next();
    if (!rec) break;
    // itemStart counts bytes from 1, hence the - 1 below. A cell without a number is tested as 0.
    for (int i : read) {
      // Only ASCII makes up a number, so the bytes are read one to one.
      cell = QString::fromLatin1(rec + L.itemStart[static_cast<size_t>(i)] - 1, L.itemWidth[static_cast<size_t>(i)]);
      if (valueInRange(cellNumber(cell).value_or(0))) continue;
      return AnalysisRefusal{tooLargeMessage(r, i), tooLargeTitle()};
    }
  }
  return std::nullopt;
}

bool valuesFit(Program& p, const std::vector<int>& items, int64_t first, int64_t last) {
  const std::optional<AnalysisRefusal> no = valueRangeRefusal(p, items, first, last);
  if (!no) return true;
  beep();
  p.msgOK(no->message, no->title);
  return false;
}

AnalysisEnd endBlock(ResultsFile& out, AnalysisEnd end, const RecordRange& range, bool trailer) {
  if (end == AnalysisEnd::Stopped) {
    out.stopLine();
  } else if (end == AnalysisEnd::Done && trailer) {
    out.trailer(range.first, range.last);
  }
  // Asked after the last lines, so that a failure while writing those counts too, even after a
  // stop.
  return out.ok() ? end : AnalysisEnd::Failed;
}

AnalysisRun runAnalysis(Program& p, const Analysis& a, const QString& folder, bool fresh) {
  // A value just typed counts.
  saveREC(p);
  AnalysisRun run;
  run.path = resultsFilePath(folder);
  const RecordRange range = analysisRange(p, a.range);
  if (a.check) {
    if (const std::optional<AnalysisRefusal> no = a.check(range)) {
      beep();
      p.msgOK(no->message, no->title);
      run.end = AnalysisEnd::Refused;
      return run;
    }
  }
  if (!valuesFit(p, a.items, range.first, range.last)) {
    run.end = AnalysisEnd::Refused;
    return run;
  }
  ResultsFile out(p);
  // run.end still has its initial value here, so a file that does not open gives Failed.
  if (!out.open(run.path, fresh)) return run;
  out.head(a.title, p.store.dataPath);
  run.end = endBlock(out, a.block(out, range), range, a.trailer);
  if (!out.close()) run.end = AnalysisEnd::Failed;
  if (run.end == AnalysisEnd::Done) p.store.outPath = run.path;
  return run;
}

}  // namespace vok
