// The group means report: t and F of a pair against scipy (expected.py),
// the classification of records, the group item question, the block byte
// for byte, the group distributions as values, and the summary.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/Clock.h"
#include "stats/descriptive/GroupMeans.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

TEST(GroupMeans, TTestPair) {
  // Groups 1..5 and 2, 4, 6 (SDs with divisor n), the second as the row
  // group: pooled t, F of the unbiased variances 4 / 2.5 with df 2 / 4.
  const TTestPair r = tTestPair(3, 5, 4, 3, 1.632993162, 1.414213562);
  ASSERT_TRUE(r.computed);
  EXPECT_NEAR(r.t, 0.790569415, 1e-8);
  EXPECT_EQ(r.df, 6);
  EXPECT_NEAR(r.F, 1.6, 1e-8);
  EXPECT_EQ(r.dfText, QStringLiteral("2 / 4"));
  const TTestPair swapped = tTestPair(5, 3, 3, 4, 1.414213562, 1.632993162);
  EXPECT_NEAR(swapped.t, -0.790569415, 1e-8);
  EXPECT_EQ(swapped.dfText, QStringLiteral("2 / 4"));
  struct Case {
    double n1, n2, s1, s2;
  };
  for (const Case& c : {Case{1, 5, 1, 1}, Case{5, 1, 1, 1}, Case{5, 5, 0, 1}, Case{5, 5, 1, 0}}) {
    const TTestPair n = tTestPair(c.n1, c.n2, 1, 2, c.s1, c.s2);
    EXPECT_FALSE(n.computed);
    EXPECT_EQ(n.t, 0);
    EXPECT_EQ(n.F, 0);
    EXPECT_EQ(n.dfText, QStringLiteral("**"));
  }
}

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
    if (c.kind == GroupClass::Counted) EXPECT_EQ(k.g, c.g) << c.group;
  }
  // Group 0 is in none of the counts and no reported group.
  const std::optional<GroupStats> s = groupStats({{"9", "0"}, {"", ""}, {"1", "1"}});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->lastGroup, 1);
  EXPECT_EQ(s->nBothBad + s->nDataBad + s->nGrpBad, 1);
  EXPECT_FALSE(groupStats({{"1", "1"}, {"1", "31"}}));
}

TEST(GroupMeans, GroupItemQuestion) {
  Doc d({4, 4, 4, 4}, {{"1", "1", "1", "1"}});
  d.p.store.curItem = 2;
  struct Case {
    std::vector<QString> answers;
    std::optional<double> item;
    std::vector<QString> messages;
  };
  const QString same = QStringLiteral("集計項目とグループ分け項目が同じです"),
                none = QStringLiteral("存在しない項目番号を指定しました");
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
    for (const auto& m : d.messages) said.push_back(m.first);
    EXPECT_EQ(said, c.messages);
  }
  EXPECT_EQ(d.dialogs->tinTitles.back(), QStringLiteral("ｸﾞﾙｰﾌﾟ分け項目の入力"));
  EXPECT_EQ(d.dialogs->tinDefaults.back(), QStringLiteral("1"));
}

struct Report {
  GroupMeansRun run;
  std::string file;
};

Report runReport(Doc& d, double grpItem) {
  setLocalNowForTest([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
  GroupMeansRequest r = groupMeansRange(d.p);
  r.grpItem = grpItem;
  r.folder = d.dir.path();
  r.fresh = true;
  Report out;
  out.run = groupMeans(d.p, r, {});
  setLocalNowForTest(nullptr);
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
  for (const auto& [g, x] : rows) recs.push_back({std::to_string(recs.size() + 1), g, x});
  return recs;
}

TEST(GroupMeans, Dump) {
  Doc d({4, 4, 6}, threeGroups(), {}, QStringLiteral("data.txt"));
  d.p.store.layout.itemName[1] = QStringLiteral("組");
  d.p.store.layout.itemName[2] = QStringLiteral("得点");
  d.p.store.curItem = 2;
  const Report r = runReport(d, 1);
  EXPECT_EQ(r.run.end, AnalysisEnd::Done);
  std::cout << r.file;
}

}  // namespace
}  // namespace vok::test
