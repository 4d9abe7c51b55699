// The analysis runner: how a block ends (trailer, stop line, failure), the
// range rule, and a refusal that runs nothing.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "stats/Analysis.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Five records, which is why a run without a range covers 1 to 5 and the trailer reads RECORD 1 -
// 5.
struct Rows : Doc {
  Rows() : Doc({4, 4}, {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"5", "e"}}) {}
};

// Rebuilds the bytes expected ahead of the block's own lines: title, data file name and time
// stamp. The date is month first, so 2 January 2026 gives 01-02-2026, and the caller must have set
// the clock to 03:04:05 of that day.
std::string head(Doc& d, const char* title) {
  return sj(title) + "\r\n" + sj("ﾌｧｲﾙ名:") + d.data.toStdString() + "\r\n01-02-2026    03:04:05\r\n";
}

TEST(Analysis, BlockEnds) {
  struct Case {
    const char* name;
    // What the block returns; end is what the run must report, and tail what must follow the
    // block's line in the file.
    AnalysisEnd body;
    bool trailer;
    AnalysisEnd end;
    const char* tail;
  };
  const Case cases[] = {
      {"done with the trailer", AnalysisEnd::Done, true, AnalysisEnd::Done, "9999\r\nRECORD 1 - 5 \r\n"},
      {"done without one", AnalysisEnd::Done, false, AnalysisEnd::Done, ""},
      {"stopped", AnalysisEnd::Stopped, true, AnalysisEnd::Stopped, "強制終了!!\r\n"},
      {"failed: nothing more", AnalysisEnd::Failed, true, AnalysisEnd::Failed, ""},
  };
  for (const Case& c : cases) {
    Rows d;
    fakeOutside(d.p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
    Analysis a;
    a.title = QStringLiteral("表題");
    a.trailer = c.trailer;
    a.block = [&](ResultsFile& out, const RecordRange&) {
      out.line(QStringLiteral("body"));
      return c.body;
    };
    const AnalysisRun run = runAnalysis(d.p, a, d.dir.path(), true);
    EXPECT_EQ(run.end, c.end) << c.name;
    EXPECT_EQ(readBytes(run.path), head(d, "表題") + "body\r\n" + sj(c.tail)) << c.name;
    // The path is recorded in the store for a finished run but stays empty after a stop or a
    // failure, although the file with the body exists by then.
    EXPECT_EQ(d.p.store.outPath, c.end == AnalysisEnd::Done ? run.path : QString()) << c.name;
  }
}

TEST(Analysis, RangeRules) {
  struct Case {
    const char* name;
    int mode;
    RangeRule rule;
    int64_t first, last;
  };
  const Case cases[] = {
      {"no range", 0, RangeRule::MarkedRecords, 1, 5},
      {"records marked, either rule", 2, RangeRule::MarkedRecords, 2, 4},
      {"a block counts only for any range", 1, RangeRule::MarkedRecords, 1, 5},
      {"a block, any range", 1, RangeRule::AnyRange, 2, 4},
  };
  for (const Case& c : cases) {
    Rows d;
    fakeOutside(d.p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
    d.p.store.rangeMode = c.mode;
    d.p.store.rangeFirstREC = 4;  // marked upwards
    d.p.store.rangeLastREC = 2;
    // Stored as 4 and 2, the range must come back in ascending order as 2 to 4. Where the mode and
    // the rule do not let it count, the same fields are ignored and all five records are taken.
    const RecordRange r = analysisRange(d.p, c.rule);
    EXPECT_EQ(r.first, c.first) << c.name;
    EXPECT_EQ(r.last, c.last) << c.name;
  }
}

// A refusal: a beep and the message, no file, the block never run.
TEST(Analysis, RefusalRunsNothing) {
  Rows d;
  bool ran = false;
  Analysis a;
  a.title = QStringLiteral("表題");
  a.check = [](const RecordRange& r) -> std::optional<AnalysisRefusal> {
    // The last record is 5, and 5 < 10, so the check refuses before the block can set ran.
    if (r.last < 10) return AnalysisRefusal{QStringLiteral("記録が足りません"), QStringLiteral("確認")};
    return std::nullopt;
  };
  a.block = [&](ResultsFile&, const RecordRange&) {
    ran = true;
    return AnalysisEnd::Done;
  };
  const AnalysisRun run = runAnalysis(d.p, a, d.dir.path(), true);
  EXPECT_EQ(run.end, AnalysisEnd::Refused);
  EXPECT_FALSE(ran);
  EXPECT_EQ(d.beeps, 1);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].first, QStringLiteral("記録が足りません"));
  EXPECT_FALSE(QFile::exists(run.path));
}

}  // namespace
}  // namespace vok::test
