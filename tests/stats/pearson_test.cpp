// The Pearson matrix: r against R's cor() (pearson_reference.R), the pairs
// of the group lists, and the report block byte for byte.
#include <gtest/gtest.h>

#include "app/OpMode.h"
#include "store/FormatPattern.h"
#include "platform/Clock.h"
#include "stats/correlation/Pearson.h"
#include "store/TextHelpers.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

struct RCase {
  const char* name;
  std::vector<double> x, y;
  int64_t n;
  bool ok;
  double r;
};

TEST(Pearson, AgainstR) {
  const RCase cases[] = {
      {"unrounded values", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 1, 4, 3, 6, 5, 8, 7, 10, 9}, 10, true, 0.939393939393939},
      {"a straight line", {1, 2, 3}, {2, 4, 6}, 3, true, 1},
      {"decimals, zeros out of N", {0.4, 1.62, 1.75, 2.5, 0, 3.1}, {1.5, 2, 0, 2.25, 4, 5.5}, 4, true, 0.794331316559852},
      {"a and b", {3, 1, 4, 1, 5, 9, 2, 6}, {2, 7, 1, 8, 2, 8, 1, 8}, 8, true, 0.209655319073012},
      {"one pair", {5, 0}, {3, 3}, 1, false, 0},
      {"SD 0", {1.62, 1.62, 1.62}, {1, 2, 3}, 3, false, 0},
      {"no pair", {0, 0}, {1, 2}, 0, false, 0},
  };
  for (const RCase& c : cases) {
    const PearsonPair pr = pearsonPair(c.x, c.y);
    EXPECT_EQ(pr.n, c.n) << c.name;
    EXPECT_EQ(pr.ok, c.ok) << c.name;
    if (c.ok) {
      EXPECT_NEAR(pr.r, c.r, 1e-14) << c.name;
    }
  }
  // Printed as the value line prints them.
  EXPECT_EQ(numText(pearsonPair(cases[0].x, cases[0].y).r), QStringLiteral(" .939393939393939"));
  EXPECT_EQ(numText(pearsonPair(cases[1].x, cases[1].y).r), QStringLiteral(" 1"));
}

// The reports' fixed patterns: no digit before the point.
TEST(Pearson, ReportPattern) { EXPECT_EQ(fmt(0.5, QStringLiteral("####.000")), QStringLiteral(".500")); }

// Items 0..7 of one byte... wider: every item 4 bytes; item 1 a name.
struct File : Doc {
  explicit File(const std::vector<std::vector<std::string>>& recs)
      : Doc(std::vector<int>(recs.empty() ? 8 : recs[0].size(), 4), recs) {}
};

std::vector<std::vector<std::string>> sample() {
  // item: 0 id, 1 name, 2 a, 3 blank, 4 x, 5 b, 6 y, 7 c
  const std::vector<std::string> a = {"3", "1", "4", "1", "5", "9", "2", "6"};
  const std::vector<std::string> b = {"2", "7", "1", "8", "2", "8", "1", "8"};
  const std::vector<std::string> c = {"1", "1", "2", "3", "5", "8", "13", "21"};
  std::vector<std::vector<std::string>> recs;
  for (size_t r = 0; r < 8; ++r)
    recs.push_back({std::to_string(r + 1), "nm", a[r], "", std::to_string(r + 1), b[r], std::to_string(2 * r + 2), c[r]});
  return recs;
}

std::string runBlock(Doc& d, std::vector<int> marks, bool between, std::vector<QString>* progress = nullptr,
                     int stopAfter = -1) {
  PearsonRequest r;
  r.marks = std::move(marks);
  r.marks.resize(static_cast<size_t>(d.p.store.layout.itemCount + 1));
  r.betweenGroups = between;
  r.first = 1;
  r.last = d.p.store.recordCount();
  const QString path = d.path(QStringLiteral("KEKKA.TXT"));
  ResultsFile out(d.p);
  EXPECT_TRUE(out.open(path, true));
  int pairs = 0;
  PearsonHooks hooks;
  hooks.progress = [&](const QString& t) {
    if (progress) progress->push_back(t);
  };
  hooks.stop = [&] { return ++pairs == stopAfter; };
  const PearsonEnd end = pearsonBlock(d.p, r, out, hooks);
  EXPECT_TRUE(out.close());
  EXPECT_EQ(end, stopAfter > 0 ? PearsonEnd::Stopped : PearsonEnd::Done);
  return readBytes(path);
}

TEST(Pearson, PairsWithinGroupOne) {
  File d(sample());
  std::vector<QString> progress;
  // Items 2 and 5 marked "1": (2,2), (2,5), (5,2), (5,5), an empty line
  // after each first item.
  EXPECT_EQ(runBlock(d, {0, 0, 1, 0, 0, 1}, false, &progress),
            "[Item 2/2] ***** (n=8)\r\n 2 , 2 , 8 , 1 \r\n"
            "[Item 2/5] ***** (n=8)\r\n 2 , 5 , 8 , .209655319073012 \r\n"
            "\r\n"
            "[Item 5/2] ***** (n=8)\r\n 5 , 2 , 8 , .209655319073012 \r\n"
            "[Item 5/5] ***** (n=8)\r\n 5 , 5 , 8 , 1 \r\n"
            "\r\n"
            "9999\r\nRECORD 1 - 8 \r\n");
  EXPECT_EQ(progress, (std::vector<QString>{QStringLiteral("項目: 1/ 1実行中"), QStringLiteral("項目: 1/ 2実行中"),
                                             QStringLiteral("項目: 2/ 1実行中"), QStringLiteral("項目: 2/ 2実行中")}));
}

TEST(Pearson, GroupOneAgainstGroupTwo) {
  File d(sample());
  EXPECT_EQ(runBlock(d, {0, 0, 1, 0, 0, 2, 0, 2}, true),
            "[Item 2/5] ***** (n=8)\r\n 2 , 5 , 8 , .209655319073012 \r\n"
            "[Item 2/7] ***** (n=8)\r\n 2 , 7 , 8 , .402749809137428 \r\n"
            "\r\n9999\r\nRECORD 1 - 8 \r\n");
}

// Item 0 takes a place in the list and never a pair; a blank item gives
// (n=) and the refusal line.
TEST(Pearson, ItemZeroAndBlankItem) {
  File d(sample());
  std::vector<QString> progress;
  EXPECT_EQ(runBlock(d, {1, 0, 0, 1}, false, &progress),
            "[Item 3/3] ***** (n=)\r\ncannot culc. for N<=1 or SD=0\r\n\r\n9999\r\nRECORD 1 - 8 \r\n");
  EXPECT_EQ(progress, std::vector<QString>{QStringLiteral("項目: 2/ 2実行中")});
}

// A stop after the first pair: "強制終了!!" ends the block, no trailer.
TEST(Pearson, StopWritesNoTrailer) {
  File d(sample());
  EXPECT_EQ(runBlock(d, {0, 0, 1, 0, 1}, false, nullptr, 1),
            "[Item 2/2] ***** (n=8)\r\n 2 , 2 , 8 , 1 \r\n" + sj("強制終了!!") + "\r\n");
}

// The whole run: the current record written first (a value just typed
// counts), the head, the marked record range, outPath.
TEST(Pearson, RunReadsTheValueJustTyped) {
  File d(sample());
  fakeOutside(d.p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
  RecordStore& s = d.p.store;
  loadWIN(d.p, 1);
  s.curREC = 1;
  s.curItem = 6;
  setItemFromEdit(d.p, QStringLiteral("0"));  // record 1 drops out of (4, 6)
  s.rangeMode = 2;
  s.rangeFirstREC = 4;
  s.rangeLastREC = 1;
  PearsonRequest r;
  r.marks = {0, 0, 0, 0, 1, 0, 1, 0};
  const PearsonRun run = calcRp(d.p, r, d.dir.path() + "/", true, {});
  EXPECT_EQ(run.end, PearsonEnd::Done);
  EXPECT_EQ(run.path, d.path(QStringLiteral("KEKKA.TXT")));
  EXPECT_EQ(s.outPath, run.path);
  EXPECT_EQ(readBytes(run.path), sj("ﾋﾟｱｿﾝ積率相関係数\r\nﾌｧｲﾙ名:") + d.data.toStdString() +
                                     "\r\n01-02-2026    03:04:05\r\n"
                                     "[Item 4/4] ***** (n=4)\r\n 4 , 4 , 4 , 1 \r\n"
                                     "[Item 4/6] ***** (n=3)\r\n 4 , 6 , 3 , 1 \r\n\r\n"
                                     "[Item 6/4] ***** (n=3)\r\n 6 , 4 , 3 , 1 \r\n"
                                     "[Item 6/6] ***** (n=3)\r\n 6 , 6 , 3 , 1 \r\n\r\n"
                                     "9999\r\nRECORD 1 - 4 \r\n");
}

// A results file that cannot be opened: reported, nothing run, no outPath.
TEST(Pearson, RunWithoutItsFile) {
  File d(sample());
  writeBytes(d.path(QStringLiteral("plain")), "x");
  PearsonRequest r;
  r.marks = {0, 0, 1};
  const PearsonRun run = calcRp(d.p, r, d.path(QStringLiteral("plain")), false, {});
  EXPECT_EQ(run.end, PearsonEnd::Failed);
  EXPECT_EQ(d.messages.size(), 1u);
  EXPECT_TRUE(d.p.store.outPath.isEmpty());
}

// Any size: 1,500 records of 300 items, the last items marked.
TEST(Pearson, LargeFile) {
  std::vector<std::vector<std::string>> recs;
  for (int r = 1; r <= 1500; ++r) {
    std::vector<std::string> rec(301, "1");
    rec[299] = std::to_string(r % 97 + 1);
    rec[300] = std::to_string((r * 7) % 89 + 1);
    recs.push_back(rec);
  }
  Doc d(std::vector<int>(301, 2), recs);
  std::vector<int> marks(301, 0);
  marks[299] = marks[300] = 1;
  PearsonRequest r;
  r.marks = marks;
  r.first = 1;
  r.last = 1500;
  const auto cols = readColumns(d.p, {299, 300}, 1, 1500);
  ASSERT_EQ(cols[0].size(), 1500u);
  EXPECT_EQ(cols[0][1499], 1500 % 97 + 1);
  const std::string block = runBlock(d, marks, false);
  EXPECT_NE(block.find("[Item 299/300] ***** (n=1500)"), std::string::npos);
  EXPECT_NE(block.find("RECORD 1 - 1500 \r\n"), std::string::npos);
}

}  // namespace
}  // namespace vok::test
