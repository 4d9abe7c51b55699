// The group means report: t and F of a pair against scipy (expected.py),
// the classification of records, the group item question, the block byte
// for byte, the group distributions as values, and the summary.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/Clock.h"
#include "stats/descriptive/GroupDistribution.h"
#include "stats/descriptive/GroupMeans.h"
#include "store/TextHelpers.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Pooled t, worked through: the squared deviations are 3 * 2.6667 = 8 and 5 * 2 = 10, so the
// pooled variance is 18 / 6 = 3 and t = (4 - 3) / sqrt(3 * (1/3 + 1/5)) = 0.7906. The SDs passed
// in have divisor n, so passing unbiased ones would shift both t and F.
TEST(GroupMeans, TTestPair) {
  // Groups 1..5 and 2, 4, 6 (SDs with divisor n), the second as the row
  // group: pooled t, F of the unbiased variances 4 / 2.5 with df 2 / 4.
  const TTestPair r = tTestPair(3, 5, 4, 3, 1.632993162, 1.414213562);
  ASSERT_TRUE(r.computed);
  EXPECT_NEAR(r.t, 0.790569415, 1e-8);
  EXPECT_EQ(r.df, 6);
  EXPECT_NEAR(r.F, 1.6, 1e-8);
  EXPECT_EQ(r.dfText, QStringLiteral("2 / 4"));
  // Swapping the groups turns the sign of t, but the df text stays 2 / 4: the larger variance goes
  // on top in either order, and its df of 2 goes with it.
  const TTestPair swapped = tTestPair(5, 3, 3, 4, 1.414213562, 1.632993162);
  EXPECT_NEAR(swapped.t, -0.790569415, 1e-8);
  EXPECT_EQ(swapped.dfText, QStringLiteral("2 / 4"));
  struct Case {
    double n1, n2, s1, s2;
  };
  // A group of one record or an SD of 0, on either side, gives no test. The numbers are then 0
  // rather than NaN or infinity, and the df text is two asterisks.
  for (const Case& c : {Case{1, 5, 1, 1}, Case{5, 1, 1, 1}, Case{5, 5, 0, 1}, Case{5, 5, 1, 0}}) {
    const TTestPair n = tTestPair(c.n1, c.n2, 1, 2, c.s1, c.s2);
    EXPECT_FALSE(n.computed);
    EXPECT_EQ(n.t, 0);
    EXPECT_EQ(n.F, 0);
    EXPECT_EQ(n.dfText, QStringLiteral("**"));
  }
}

// Leading zeros turn into as many spaces, so the text keeps its width and columns stay aligned.
// The blanking stops at the first character that is not a zero: the point in 0000.000, the minus
// sign in -07. A text of zeros alone becomes all blanks.
TEST(GroupMeans, ZeroBlank) {
  const std::pair<const char*, const char*> cases[] = {
      {"007.50", "  7.50"}, {"0000.000", "    .000"}, {"000", "   "}, {"", ""}, {"10.0", "10.0"}, {"-07", "-07"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(zeroBlank(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(GroupMeans, ClassifyRecords) {
  struct Case {
    const char *data, *group;
    GroupClass kind;
    int g;
  };
  // Halves round to the even neighbour, so 2.5 is group 2 and 3.5 is group 4. Groups 0 to 30 count
  // as read and blanks around a number are ignored; 31 and -1 are bad groups, which is a different
  // class from a group that is blank or does not read.
  const Case cases[] = {
      {"", "", GroupClass::BothBad, 0},      {"x", "y", GroupClass::BothBad, 0},
      {"x", "2", GroupClass::DataBad, 0},    {"5", "", GroupClass::GroupBad, 0},
      {"5", "2.5", GroupClass::Counted, 2},  {"5", "3.5", GroupClass::Counted, 4},
      {"5", "0", GroupClass::Counted, 0},    {"5", "31", GroupClass::BadGroup, 0},
      {"5", "-1", GroupClass::BadGroup, 0},  {" 5 ", " 30 ", GroupClass::Counted, 30},
  };
  for (const Case& c : cases) {
    const Classified k = classifyRecord({QString::fromUtf8(c.data), QString::fromUtf8(c.group)});
    EXPECT_EQ(k.kind, c.kind) << c.data << "/" << c.group;
    // The group number is compared for counted records alone; the 0 in the other rows of the table
    // is just a filler.
    if (c.kind == GroupClass::Counted) EXPECT_EQ(k.g, c.g) << c.group;
  }
  // Group 0 is in none of the counts and no reported group.
  const std::optional<GroupStats> s = groupStats({{"9", "0"}, {"", ""}, {"1", "1"}});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->lastGroup, 1);
  // The single count comes from the record with both fields blank.
  EXPECT_EQ(s->nBothBad + s->nDataBad + s->nGrpBad, 1);
  // One group value of 31 voids the result for the whole set, even though the other record is
  // good.
  EXPECT_FALSE(groupStats({{"1", "1"}, {"1", "31"}}));
}

TEST(GroupMeans, GroupItemQuestion) {
  Doc d({4, 4, 4, 4}, {{"1", "1", "1", "1"}});
  // Item 2 is the one being analysed, which is why the answer 2 below is refused as the same item.
  d.p.store.curItem = 2;
  struct Case {
    std::vector<QString> answers;
    std::optional<double> item;
    std::vector<QString> messages;
  };
  const QString same = QStringLiteral("集計項目とグループ分け項目が同じです"),
                none = QStringLiteral("存在しない項目番号を指定しました");
  // Items count from 0, so with four of them 4 is already out of range. A refused answer brings
  // its message and the question again until 3 is accepted. A blank answer gives no item at all,
  // while text that is not a number reads as item 0.
  const Case cases[] = {
      {{QStringLiteral("1")}, 1, {}},
      {{QString()}, std::nullopt, {}},
      {{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("-1"), QStringLiteral("3")}, 3, {same, none, none}},
      {{QStringLiteral("abc")}, 0, {}},
  };
  for (const Case& c : cases) {
    d.messages.clear();
    d.tinAnswers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(askGroupItem(d.p), c.item);
    std::vector<QString> said;
    // Just the message text is kept; the second half of the pair is the box title.
    for (const auto& m : d.messages) said.push_back(m.first);
    EXPECT_EQ(said, c.messages);
  }
  EXPECT_EQ(d.dialogs->tinTitles.back(), QStringLiteral("ｸﾞﾙｰﾌﾟ分け項目の入力"));
  EXPECT_EQ(d.dialogs->tinDefaults.back(), QStringLiteral("1"));
}

TEST(GroupDistribution, Classes) {
  Doc d({4}, {{"1"}});
  struct Case {
    const char* name;
    double hi, lo;
    std::vector<const char*> answers;
    double wantHi, wantLo;
    size_t questions;
  };
  // With equal extremes the maximum is asked for first. A blank or 0 keeps 5 as the maximum, puts
  // the minimum one below it and skips the second question. Any other answer, even 5 again, leads
  // on to the minimum, where a blank again means one below. Answers given in reverse order are
  // exchanged.
  const Case cases[] = {
      {"a range: no question", 16, 1, {}, 16, 1, 0},
      {"equal, blank maximum", 5, 5, {""}, 5, 4, 1},
      {"equal, maximum 0", 5, 5, {"0"}, 5, 4, 1},
      {"equal, both answered", 5, 5, {"10", "2"}, 10, 2, 2},
      {"equal, answered the other way round", 5, 5, {"2", "8"}, 8, 2, 2},
      {"the value typed again, blank minimum", 5, 5, {"5", ""}, 5, 4, 2},
      {"beyond 16 bits", 40000, -40000, {}, 40000, -40000, 0},
  };
  for (const Case& c : cases) {
    // The record of questions grows from call to call, so it is emptied for the size below to
    // count this case alone.
    d.dialogs->tinAsked.clear();
    d.tinAnswers.clear();
    for (const char* a : c.answers) d.tinAnswers.push_back(QString::fromUtf8(a));
    // The two values passed are the expected ends of the range, so each end class should hold
    // exactly one.
    const GroupClasses g = classifyGroup(d.p, c.hi, c.lo, {c.wantLo, c.wantHi}, 15);
    EXPECT_EQ(g.hi, c.wantHi) << c.name;
    EXPECT_EQ(g.lo, c.wantLo) << c.name;
    EXPECT_EQ(d.dialogs->tinAsked.size(), c.questions) << c.name;
    EXPECT_GT(g.width, 0) << c.name;
    // The extremes fall in the first and the last class.
    EXPECT_EQ(g.count[0], 0) << c.name;
    EXPECT_EQ(g.count[1], 1) << c.name;
    EXPECT_EQ(g.count[15], 1) << c.name;
  }
  d.dialogs->tinAsked.clear();
  d.tinAnswers = {QString()};
  classifyGroup(d.p, 5, 5, {}, 15);
  ASSERT_EQ(d.dialogs->tinAsked.size(), 1u);
  EXPECT_EQ(d.dialogs->tinAsked[0], QStringLiteral("5でﾃﾞｰﾀがみな同じです図表作成のため任意の最大値を入力して下さい。"));

  // 1..16 in 15 classes: edges half a step outside, the counts by class.
  const GroupClasses g = classifyGroup(d.p, 16, 1, {1, 8, 16, 16.5, 20, 0}, 15);
  EXPECT_DOUBLE_EQ(g.upperEdge, 16.5);
  EXPECT_DOUBLE_EQ(g.lowerEdge, 0.5);
  // The 15 classes share the span between the edges: (16.5 - 0.5) / 15. The value 8 lies (8 - 0.5)
  // / 1.0667 = 7.03 widths in, hence class 8.
  EXPECT_DOUBLE_EQ(g.width, 16.0 / 15);
  // Slot 0 collects the values outside the edges and slots 1 to 15 are the classes, so the vector
  // has one element more than there are classes.
  std::vector<double> want(16, 0);
  want[0] = 2;   // 20 and 0
  want[1] = 1;   // 1
  want[8] = 1;   // 8
  want[15] = 2;  // 16 and the upper edge
  EXPECT_EQ(g.count, want);
}

// What a run returned, with the raw bytes of the file it wrote; the bytes stay empty if there is
// no file at the run's path.
struct Report {
  GroupMeansRun run;
  std::string file;
};

// Runs the report on the current item of the store, so curItem must be set before the call. The
// group item is put straight into the request, which leaves the queued answers free for the range
// questions.
Report runReport(Doc& d, double grpItem) {
  // The block prints date and time, so the clock is fixed to make its bytes repeatable.
  fakeOutside(d.p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
  GroupMeansRequest r = groupMeansRange(d.p);
  r.grpItem = grpItem;
  r.folder = d.dir.path();
  r.fresh = true;
  Report out;
  out.run = groupMeans(d.p, r, {});
  if (QFile::exists(out.run.path)) out.file = readBytes(out.run.path);
  return out;
}

// Item 1 the group, item 2 the data: group 1 = 1..5, group 2 = 2, 4, 6,
// group 3 = 10; one record each without group, without data, without
// both, and one of group 0.
std::vector<std::vector<std::string>> threeGroups() {
  std::vector<std::vector<std::string>> recs;
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"1", "1"}, {"1", "2"}, {"2", "2"}, {"1", "3"}, {"2", "4"}, {"1", "4"}, {"1", "5"}, {"2", "6"},
      {"3", "10"}, {"", "7"}, {"2", "x"}, {"", ""}, {"0", "9"}};
  // The running number goes in front as item 0, which makes the group item 1 and the data item 2.
  for (const auto& [g, x] : rows) recs.push_back({std::to_string(recs.size() + 1), g, x});
  return recs;
}

TEST(GroupMeans, HandOver) {
  // 4.6 and 5.4 in each group become 5 as extremes: the range is asked for.
  // A group value of 2.5 counts in group 2 of the table but in no
  // distribution.
  Doc d({4, 4, 6}, {{"1", "1", "4.6"}, {"2", "1", "5.4"}, {"3", "2", "4.6"}, {"4", "2", "5.4"}, {"5", "2.5", "5"}});
  d.p.store.curItem = 2;
  d.tinAnswers = {QString()};
  const Report r = runReport(d, 1);
  ASSERT_EQ(r.run.end, AnalysisEnd::Done);
  ASSERT_EQ(r.run.handOvers.size(), 1u);
  const GroupHandOver& h = r.run.handOvers[0];
  // One question serves both groups, as the range is common to them.
  EXPECT_EQ(d.tinAsked.size(), 1u);
  EXPECT_EQ(h.dblParm[0], 2);
  EXPECT_EQ(h.dblParm[1], 5);
  EXPECT_EQ(h.dblParm[2], 5);
  EXPECT_EQ(h.lgDataMax, 5);
  // The blank answer keeps the maximum of 5 and sets the minimum to 5 - 1.
  EXPECT_EQ(h.lgDataMin, 4);
  EXPECT_EQ(h.grpStat[2][2], 3);  // group 2's count holds the 2.5 record
  // The distribution keeps the values unrounded, and the 5 of the 2.5 record is not among them.
  EXPECT_EQ(h.values[2], (std::vector<double>{4.6, 5.4}));
  EXPECT_EQ(h.classes[1].count[0], 1);  // 5.4 lies above the range 4..5
  EXPECT_EQ(h.dblParm[6], 2);
  EXPECT_EQ(h.dblParm[8], 5);
}

TEST(GroupMeans, RefusedData) {
  // A group value of 31 ends the run with its message; no group at all
  // says "no data".
  Doc d({4, 4, 6}, {{"1", "1", "4"}, {"2", "31", "5"}});
  d.p.store.curItem = 2;
  Report r = runReport(d, 1);
  EXPECT_EQ(r.run.end, AnalysisEnd::Failed);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0], std::make_pair(QStringLiteral("群分けデータが不正です"), QStringLiteral("群分けﾃﾞｰﾀの不正")));
  // Group 0 is no reported group and a blank is none either, so both records drop out and nothing
  // is left to report.
  Doc e({4, 4, 6}, {{"1", "0", "4"}, {"2", "", "5"}});
  e.p.store.curItem = 2;
  r = runReport(e, 1);
  EXPECT_EQ(r.run.end, AnalysisEnd::Failed);
  ASSERT_EQ(e.messages.size(), 1u);
  EXPECT_EQ(e.messages[0], std::make_pair(QStringLiteral("no data "), QStringLiteral("群別平均値")));
}

// Encodes each line and ends it with CR LF, as the report file has them; an empty string gives a
// blank line.
std::string sjLines(const std::vector<const char*>& lines) {
  std::string out;
  for (const char* l : lines) out += sj(l) + "\r\n";
  return out;
}

TEST(GroupMeans, BlockByteForByte) {
  Doc d({4, 4, 6}, threeGroups(), {}, QStringLiteral("data.txt"));
  d.p.store.layout.itemName[1] = QStringLiteral("組");
  d.p.store.layout.itemName[2] = QStringLiteral("得点");
  d.p.store.curItem = 2;
  const Report r = runReport(d, 1);
  EXPECT_EQ(r.run.end, AnalysisEnd::Done);
  // In group 1 the squared deviations sum to 10, so SD is sqrt(10 / 5) = 1.41421 and u is sqrt(10
  // / 4) = 1.58114. The t of row 2 is positive because the row group's mean of 4 comes first and
  // the column's 3 is subtracted. Group 3 has one record, so its pairs show zeros and asterisks.
  // The record of group 0 is within the 13 of the heading but in no column and no count of the
  // last line.
  const std::string want =
      sj("群別平均値\r\nﾌｧｲﾙ名:") + d.data.toStdString() + "\r\n01-02-2026    03:04:05\r\n" +
      sjLines({
          "群分け項目のﾃﾞｰﾀは1 - 30のこと、",
          "■ファイル名:DATA.TXT(Record: 1  ----  13 )",
          "",
          "  §集計項目 ",
          "/ 2 ",
          "  §群分け項目番号:(  1 )組",
          "",
          "",
          "群分割ﾃﾞｰﾀ項目 1:組",
          "------------------------------------",
          "項目 2:得点",
          "------------------------------------",
          "       群|   1    |   2    |   3    |",
          "------------------------------------",
          "   total|      15|      12|      10|",
          "       N|       5|       3|       1|",
          "････････+･･･････････････････････････",
          "    Mean| 3.00000| 4.00000|10.00000|",
          "      SD| 1.41421| 1.63299|  .00000|",
          "       u| 1.58114| 2.00000|  .00000|",
          "    Max.| 5.00000| 6.00000|10.00000|",
          "   Mini.| 1.00000| 2.00000|10.00000|",
          "------------------------------------",
          "無回答者数 群不明＝ 1  ﾃﾞｰﾀ不適＝ 1 群不明かつﾃﾞｰﾀ不適＝ 1 ",
          "",
          "t値，F値",
          "------------------------------------",
          " 群      |   1    |   2    |   3    |",
          "---------+--------+--------+--------+",
          "    群2 t|    .791|",
          "       df|       6|",
          "        F|    1.60|",
          "       df|2 /    4|",
          "------------------------------------",
          "    群3 t|    .000|    .000|",
          "       df|      **|      **|",
          "        F|     .00|     .00|",
          "       df|   *   *|   *   *|",
          "------------------------------------",
          "",
      });
  EXPECT_EQ(r.file, want);
  EXPECT_EQ(d.p.store.outPath, r.run.path);
  // The summary gives the SDs through numText and not with the table's five decimals, so the
  // expected text is built from the same square roots: 10 / 5 for group 1 and 8 / 3 for group 2.
  EXPECT_EQ(r.run.summary.toStdString(),
            (QStringLiteral("ｸﾞﾙｰﾌﾟ 1のデータ数は、 5。平均は、 3。標準偏差は、") + numText(std::sqrt(2.0)) +
                QStringLiteral("。最大値は､ 5。最小値は、 1。ｸﾞﾙｰﾌﾟ 2のデータ数は、 3。平均は、 4。標準偏差は、") +
                numText(std::sqrt(8.0 / 3)) +
                QStringLiteral("。最大値は､ 6。最小値は、 2。ｸﾞﾙｰﾌﾟ 3のデータ数は、 1。平均は、 10。標準偏差は、 0。最大値は､ 10。"
                               "最小値は、 10。なお、ｸﾞﾙｰﾌﾟ不明データは 1個。　データ不備が 1個。ｸﾞﾙｰﾌﾟ不明かつデータ不備が 1個ありました。。。"
                               "再度読み上げはリターンキーを、不要の場合はキャンセルを。"))
                .toStdString());
}

TEST(GroupMeans, Ranges) {
  // rangeMode 1: the marked records and items; 2: the marked records and
  // the current item; 3: all records and the marked items.
  Doc d({4, 4, 4, 4}, {{"1", "1", "1", "1"}, {"2", "1", "1", "1"}, {"3", "1", "1", "1"}, {"4", "1", "1", "1"}});
  RecordStore& s = d.p.store;
  // The current item lies outside the marked items 1 to 2, so the result shows which of the two a
  // mode used.
  s.curItem = 3;
  // The marks are set last before first; the request must still come out in rising order, 2 to 3.
  s.rangeFirstREC = 3;
  s.rangeLastREC = 2;
  s.rangeFirstItem = 1;
  s.rangeLastItem = 2;
  struct Case {
    int mode;
    int64_t first, last;
    int firstItem, lastItem;
  };
  // Mode 0 ignores the marks: all four records and the current item.
  for (const Case& c : {Case{0, 1, 4, 3, 3}, Case{1, 2, 3, 1, 2}, Case{2, 2, 3, 3, 3}, Case{3, 1, 4, 1, 2}}) {
    s.rangeMode = c.mode;
    const GroupMeansRequest r = groupMeansRange(d.p);
    EXPECT_EQ(std::make_tuple(r.first, r.last, r.firstItem, r.lastItem),
              std::make_tuple(c.first, c.last, c.firstItem, c.lastItem))
        << c.mode;
  }
}

}  // namespace
}  // namespace vok::test
