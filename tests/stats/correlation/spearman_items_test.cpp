// Spearman's rank correlation between item groups: the block byte for
// byte, the coefficients of the pairs against their worked values and
// scipy (expected_items.py), the zero rule, the bounds and the stop.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <sstream>

#include "platform/Clock.h"
#include "stats/correlation/SpearmanItems.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// What one run leaves behind: the result of rsItems and the bytes of the result file. file stays
// empty when no KEKKA.TXT exists, which the bounds test uses to show that nothing was written.
struct ItemsResult {
  RsItemsRun run;
  std::string file;
};

// Runs rsItems under a fixed clock, so that the date line of the expected head can be a literal.
// bounds holds the first and last item of one group, then of the other. stopAtPair counts from 1;
// the default -1 can't equal a count that starts at 0, so such a run goes on to its end.
ItemsResult runItems(Doc& d, std::array<double, 4> bounds, bool useZeros, int stopAtPair = -1) {
  fakeOutside(d.p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
  RsItemsRequest r;
  r.bounds = bounds;
  r.useZeros = useZeros;
  r.fresh = true;
  r.folder = d.dir.path();
  int pairs = 0;
  AnalysisHooks h;
  // The pump doubles as the pair counter. The tests count on it being called as a pair begins,
  // before stop is asked: with stopAtPair 2 the first pair is written and the second is not.
  h.pump = [&] { ++pairs; };
  h.stop = [&] { return pairs == stopAtPair; };
  ItemsResult out;
  out.run = rsItems(d.p, r, h);
  const QString path = d.dir.path() + QStringLiteral("/KEKKA.TXT");
  if (QFile::exists(path)) out.file = readBytes(path);
  return out;
}

// Records of an ID and the given item columns.
std::vector<std::vector<std::string>> columns(const std::vector<std::vector<double>>& cols) {
  // Turns columns into rows: {{1, 2}, {2, 1}} becomes "1","1","2" and "2","2","1". The number of
  // rows comes from cols[0], so there must be a first column and none may be shorter; the test of
  // an empty file passes {} to Doc instead.
  std::vector<std::vector<std::string>> recs;
  for (size_t r = 0; r < cols[0].size(); ++r) {
    std::vector<std::string> rec = {std::to_string(r + 1)};
    for (const auto& c : cols) {
      // The stream's default of six significant digits is enough for the small whole numbers used
      // here; 1234567 would be stored as 1.23457e+06.
      std::ostringstream s;
      s << c[r];
      rec.push_back(s.str());
    }
    recs.push_back(rec);
  }
  return recs;
}

// The caller passes the record range with its blanks, since the head is compared byte for byte.
std::string head(const Doc& d, const char* records) {
  return sj("ｽﾍﾟｱﾏﾝ順位関係数\r\nﾌｧｲﾙ名:") + d.data.toStdString() + "\r\n01-02-2026    03:04:05\r\n" +
         sj("/Access File(A) Name:") + d.data.toStdString() + "/Record:" + records + "\r\n";
}

// What follows the two item lines of the one pair of items 1 and 2.
std::string pairBody(const std::vector<double>& x, const std::vector<double>& y, bool useZeros) {
  // Doc takes one number for each column, the ID's first, so two items need three.
  Doc d({4, 4, 4}, columns({x, y}));
  const ItemsResult r = runItems(d, {1, 1, 2, 2}, useZeros);
  EXPECT_EQ(r.run.end, AnalysisEnd::Done);
  const std::string lead = sj("/ITEM  2 :item2\r\n");
  // A missing item line gives an empty body, which fails the caller's comparison. Without this
  // check, adding to npos would wrap round and cut the text at a meaningless place.
  const size_t at = r.file.find(lead);
  return at == std::string::npos ? std::string() : r.file.substr(at + lead.size());
}

std::vector<double> seq(int n) {
  std::vector<double> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

TEST(SpearmanItems, BlockByteForByte) {
  Doc d({4, 3, 3, 3}, columns({{1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}, {7, 7, 7, 7, 7}}));
  // The second group is given as 3, 2 and must come back as 2, 3. Items 1 and 2 have rank
  // differences of 1, 1, 1, 1, 0, so Rs = 1 - 6*4/120 = .8. Item 3 is all 7s: its ranks have no
  // spread, and a line of text stands in place of the coefficients.
  const ItemsResult r = runItems(d, {1, 1, 3, 2}, false);
  EXPECT_EQ(r.run.end, AnalysisEnd::Done);
  EXPECT_EQ(r.run.bounds, (std::array<int64_t, 4>{1, 1, 2, 3}));
  EXPECT_EQ(r.file, head(d, " 1  ----  5 ") +
                        sj("/Access Item \r\n/ 1 \r\n/Access another Item \r\n/ 2 / 3 \r\n/Omission 0 \r\n") +
                        sj("\r\n/ITEM  1 :item1\r\n/ITEM  2 :item2\r\n") +
                        "   Rs= .8   CONSISTENCY         Rs= .8   CORRECTNESS\r\n   n= 5 \r\n  CR= 1.5 \r\n" +
                        sj("\r\n/ITEM  1 :item1\r\n/ITEM  3 :item3\r\nlo is 0 include\r\n"));
  EXPECT_EQ(d.p.opMode, QString());
  EXPECT_EQ(d.p.store.outPath, r.run.path);
}

TEST(SpearmanItems, PairsAgainstWorkedValues) {
  std::vector<double> twenty = seq(20), twentyThree = seq(23), falling = seq(23);
  std::reverse(falling.begin(), falling.end());
  struct Case {
    const char* name;
    std::vector<double> x, y;
    bool useZeros;
    std::string body;
  };
  // With ties the two coefficients part. Ranks 1.5, 1.5, 3, 4 against 1 to 4 have squared
  // differences summing to .5 and a tie term of (8-2)/12 = .5, where (64-4)/6 = 10. That gives
  // 9/sqrt(9*10) = .9487 and 1 - (.5+.5)/10 = .9, and CR = (.95-.1)*sqrt(3) = 1.472.
  const Case cases[] = {
      {"ties", {1, 1, 2, 3}, {1, 2, 3, 4}, false,
       "   Rs= .948683298050514   CONSISTENCY         Rs= .9   CORRECTNESS\r\n   n= 4 \r\n  CR= 1.47224318643355 \r\n"},
      {"ties at the end", {1, 2, 3, 3}, {1, 2, 3, 4}, false,
       "   Rs= .948683298050514   CONSISTENCY         Rs= .9   CORRECTNESS\r\n   n= 4 \r\n  CR= 1.47224318643355 \r\n"},
      {"agreement", twentyThree, twentyThree, false,
       "   Rs= 1   CONSISTENCY         Rs= 1   CORRECTNESS\r\n   n= 23 \r\n  CR= 4.68809836073261  t=---------- p=----------\r\n"},
      {"disagreement", twentyThree, falling, false,
       "   Rs=-1   CONSISTENCY         Rs=-1   CORRECTNESS\r\n   n= 23 \r\n  CR= 4.68809836073261  t=---------- p=----------\r\n"},
      // Records 2 and 3 hold a 0: left out, and named once, before the
      // coefficients.
      {"zero rule on", {1, 0, 3, 4, 5}, {2, 1, 0, 4, 3}, false,
       "     Invalid (A) [0] Data Nr= 2 \r\n     Invalid (A) [0] Data Nr= 3 \r\n"
       "   Rs= .5   CONSISTENCY         Rs= .5   CORRECTNESS\r\n   n= 3 \r\n  CR= .353553390593274 \r\n"},
      {"zero rule off", {1, 0, 3, 4, 5}, {2, 1, 0, 4, 3}, true,
       "   Rs= .6   CONSISTENCY         Rs= .6   CORRECTNESS\r\n   n= 5 \r\n  CR= 1.1 \r\n"},
      {"one pair", {1, 0, 3}, {0, 2, 3}, false,
       "     Invalid (A) [0] Data Nr= 1 \r\n     Invalid (A) [0] Data Nr= 2 \r\n" + sj("Ｎ＜２のため計算不能\r\n")},
  };
  // In the zero cases, leaving out records 2 and 3 leaves ranks 1, 2, 3 against 1, 3, 2, so Rs = 1
  // - 6*2/24 = .5. With them used, the squared differences sum to 8 and Rs = 1 - 6*8/120 = .6.
  for (const Case& c : cases) EXPECT_EQ(pairBody(c.x, c.y, c.useZeros), c.body) << c.name;

  // 20 pairs in agreement: the roots of the denominator round, but the
  // coefficient is 1, so no t (not a huge one with p 0).
  EXPECT_EQ(pairBody(twenty, twenty, false),
            "   Rs= 1   CONSISTENCY         Rs= 1   CORRECTNESS\r\n   n= 20 \r\n  CR= 4.35562157591395  t=---------- p=----------\r\n");
}

TEST(SpearmanItems, TiesAgainstScipy) {
  const std::vector<double> x = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4, 3};
  const std::vector<double> y = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5, 2, 3, 5, 3, 6, 0, 2, 8, 7};
  struct Case {
    bool useZeros;
    const char* n;
    double rs, t, p;
  };
  // y holds a 0 at two of its 25 places and x at none, hence n is 25 or 23, with 23 or 21 degrees
  // of freedom.
  const Case cases[] = {
      {true, "   n= 25 ", 0.17870441514388277, 0.8710578546167473, 0.39272401470641316},
      {false, "   n= 23 ", 0.18934661348474205, 0.8836806973668843, 0.38687373423397575},
  };
  for (const Case& c : cases) {
    const std::string body = pairBody(x, y, c.useZeros);
    // The first "Rs=" in the body is the CONSISTENCY one. stod stops at the first character that
    // can't belong to the number, so the rest of the line may stay.
    EXPECT_NEAR(std::stod(body.substr(body.find("Rs=") + 3)), c.rs, 1e-14);
    EXPECT_NE(body.find(c.n), std::string::npos) << body;
    EXPECT_NEAR(std::stod(body.substr(body.find(" t=") + 3)), c.t, 1e-5);
    EXPECT_NEAR(std::stod(body.substr(body.find(" p=") + 3)), c.p, 1e-8);
  }
}

TEST(SpearmanItems, RecordRangeAndEmptyFile) {
  Doc d({4, 3, 3}, columns({{1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}}));
  // The range is set backwards, 4 to 2, and the head must show 2 to 4. Records 2, 3 and 4 make the
  // n of 3.
  d.p.store.rangeMode = 2;
  d.p.store.rangeFirstREC = 4;
  d.p.store.rangeLastREC = 2;
  const ItemsResult r = runItems(d, {1, 1, 2, 2}, false);
  EXPECT_EQ(r.file.substr(0, head(d, " 2  ----  4 ").size()), head(d, " 2  ----  4 "));
  EXPECT_NE(r.file.find("   n= 3 \r\n"), std::string::npos);

  // Without records the head shows 1 to 0 and the run still ends as Done. Two items against one
  // make two pairs, so the text for too few values must be found twice.
  Doc empty({4, 3, 3}, {});
  const ItemsResult none = runItems(empty, {1, 2, 1, 1}, false);
  EXPECT_EQ(none.run.end, AnalysisEnd::Done);
  EXPECT_EQ(none.file.substr(0, head(empty, " 1  ----  0 ").size()), head(empty, " 1  ----  0 "));
  const std::string noPairs = sj("Ｎ＜２のため計算不能\r\n");
  const size_t first = none.file.find(noPairs);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(none.file.find(noPairs, first + 1), std::string::npos);
}

TEST(SpearmanItems, BoundsRefusedBeforeTheFileOpens) {
  Doc d({4, 3, 3, 3}, columns({{1, 2}, {2, 1}, {3, 3}}));
  struct Case {
    std::array<double, 4> bounds;
    int refused;
  };
  const Case cases[] = {
      {{0, 2, 1, 1}, 0},   // a blank box reads 0
      {{1, 4, 1, 1}, 1},   // past the last item
      {{1, 1, 3, 9}, 3},
      {{3, 3, -1, 2}, 2},
      {{1, 1, 1e300, 1}, 3},  // 1e300 and 1 are swapped
  };
  for (const Case& c : cases) {
    // One Doc serves all the cases, so the counts of the case before have to be cleared. refused
    // is an index into the bounds after they are put in order.
    d.beeps = 0;
    d.messages.clear();
    const ItemsResult r = runItems(d, c.bounds, false);
    EXPECT_EQ(r.run.end, AnalysisEnd::Refused) << c.refused;
    EXPECT_EQ(r.run.refused, c.refused);
    EXPECT_TRUE(r.file.empty());
    EXPECT_EQ(d.beeps, 1);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0], std::make_pair(QStringLiteral("1～3の範囲の項目番号を入力してください"),
                                             QStringLiteral("不適当な項目番号です")));
  }
  // The last item itself may begin a group.
  EXPECT_EQ(runItems(d, {3, 3, 3, 3}, false).run.end, AnalysisEnd::Done);
}

TEST(SpearmanItems, StopFinishesThePairUnderWay) {
  Doc d({4, 3, 3, 3}, columns({{1, 2, 3}, {3, 1, 2}, {1, 3, 2}}));
  d.beeps = 0;
  // The pairs are 1 with 3, then 2 with 3. Item 2 belongs to the second alone, so its absence from
  // the file shows that this pair was not begun.
  const ItemsResult r = runItems(d, {1, 2, 3, 3}, false, 2);
  EXPECT_EQ(r.run.end, AnalysisEnd::Stopped);
  EXPECT_EQ(d.beeps, 1);
  // Stopped before the second pair: the first is whole.
  const std::string tail = sj("/ITEM  1 :item1\r\n/ITEM  3 :item3\r\n   Rs= .5   CONSISTENCY         Rs= .5   CORRECTNESS\r\n   n= 3 \r\n  CR= .353553390593274 \r\n強制終了!!\r\n");
  // Guards the subtraction below: sizes are unsigned, and a file shorter than the tail would make
  // it wrap.
  ASSERT_GT(r.file.size(), tail.size());
  EXPECT_EQ(r.file.substr(r.file.size() - tail.size()), tail);
  EXPECT_EQ(r.file.find(sj("/ITEM  2 :item2")), std::string::npos);

  // A value beyond single precision ends the run with its message.
  Doc bad({4, 6, 3}, {{"1", "1E39", "1"}, {"2", "2", "2"}});
  // Single precision ends near 3.4E38, so the 1E39 in record 1 is out of range. The bounds are
  // good, so the run ends as Failed and not as Refused.
  const ItemsResult failed = runItems(bad, {1, 1, 2, 2}, false);
  EXPECT_EQ(failed.run.end, AnalysisEnd::Failed);
  ASSERT_EQ(bad.messages.size(), 1u);
  EXPECT_EQ(bad.messages[0].second, QStringLiteral("エラー"));
}

}  // namespace
}  // namespace vok::test
