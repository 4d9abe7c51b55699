#include "stats/Analysis.h"

#include <algorithm>

#include "platform/Beep.h"
#include "store/DataFile.h"

namespace vok {

RecordRange analysisRange(const Program& p, RangeRule rule) {
  const RecordStore& s = p.store;
  const bool marked = rule == RangeRule::MarkedRecords ? s.rangeMode == 2 : s.rangeMode != 0;
  if (marked) return {std::min(s.rangeFirstREC, s.rangeLastREC), std::max(s.rangeFirstREC, s.rangeLastREC)};
  return {1, s.recordCount()};
}

AnalysisEnd endBlock(ResultsFile& out, AnalysisEnd end, const RecordRange& range, bool trailer) {
  if (end == AnalysisEnd::Stopped) {
    out.stopLine();
  } else if (end == AnalysisEnd::Done && trailer) {
    out.trailer(range.first, range.last);
  }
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
  ResultsFile out(p);
  if (!out.open(run.path, fresh)) return run;
  out.head(a.title, p.store.dataPath);
  run.end = endBlock(out, a.block(out, range), range, a.trailer);
  if (!out.close()) run.end = AnalysisEnd::Failed;
  if (run.end == AnalysisEnd::Done) p.store.outPath = run.path;
  return run;
}

}  // namespace vok
