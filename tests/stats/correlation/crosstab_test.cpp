// The cross tabulation: categories, the 2 x 2 cell test and the whole-table
// test against scipy (expected_crosstab.py), the pairs, and a block byte
// for byte.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "stats/correlation/CrossTab.h"
#include "store/TextHelpers.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 0.5 and -0.5 both give
// 0. The result is held between 0 and 30: 1000 gives 30 and -1e9 gives 0. Category 0 has no column
// or row in the table, which is why such values serve below as records that do not count.
TEST(CrossTab, Categories) {
  const std::pair<double, int> cases[] = {
      {29.6, 30}, {30, 30}, {45, 30}, {1000, 30}, {2.5, 2}, {3.5, 4}, {1.49, 1},
      {0.4, 0},   {0.5, 0}, {-0.5, 0}, {-3, 0},   {-1e9, 0}, {1, 1},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(crossCategory(v), want) << v;
}

TEST(CrossTab, CellTest) {
  // The cells run down the first column, then down the second, and phi takes the sign of first *
  // fourth - second * third. In the first case 65 * 420 - 120 * 530 = -36300, so phi is negative,
  // and chi = 1135 * 36300^2 / (185 * 950 * 595 * 540) = 26.485.
  struct Case {
    const char* name;
    Cell2x2 cells;
    double chi, phi, p;
  };
  // Small cells bring in the Yates correction: for 3, 7, 9, 4 the difference |12 - 63| = 51 loses
  // half the total, 11.5, so chi = 23 * 39.5^2 / 17160 = 2.0912. Phi stays uncorrected: -51 /
  // sqrt(17160) = -0.3893. The corrected difference must stop at zero, or 2, 4, 5, 10 would get a
  // positive chi. A zero cell gives P 0, which sets it apart from an independent table with P 1.
  const Case cases[] = {
      {"the legend's example", {65, 120, 530, 420}, 26.48518753, -0.1527578705, 2.65566648e-07},
      {"Yates on an independent table gives 0", {2, 4, 5, 10}, 0, 0, 1},
      {"Yates", {3, 7, 9, 4}, 2.091244172, -0.3893243206, 0.1481453778},
      {"a strong table has a tiny tail", {40, 10, 10, 40}, 36, 0.6, 1.97317529e-09},
      {"a zero cell", {0, 4, 5, 10}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Chi2x2 v = chi2x2(c.cells);
    EXPECT_NEAR(v.chi, c.chi, 1e-5 * std::max(1.0, c.chi)) << c.name;
    EXPECT_NEAR(v.phi, c.phi, 1e-6) << c.name;
    // A purely relative tolerance would be zero for the case with P 0, hence the added 1e-12,
    // which is still fine enough to check the tail of 1.97e-09.
    EXPECT_NEAR(v.p, c.p, 1e-5 * c.p + 1e-12) << c.name;
  }
}

// x and y values giving `count[c][r]` records each.
std::vector<std::vector<std::string>> records(const std::vector<std::tuple<const char*, const char*, int>>& cells) {
  std::vector<std::vector<std::string>> recs;
  // Item 0 of a record is its own number, taken from the size before the push: a first cell of 5
  // gives records 1 to 5, and the next cell goes on with 6.
  for (const auto& [x, y, k] : cells)
    for (int i = 0; i < k; ++i) recs.push_back({std::to_string(recs.size() + 1), x, y});
  return recs;
}

// Counts the same cells without a store: the first text is the column, the second the row. Both
// vectors grow together, because countPair reads them as pairs.
CrossTable tableOf(const std::vector<std::tuple<const char*, const char*, int>>& cells) {
  std::vector<double> x, y;
  for (const auto& [a, b, k] : cells)
    for (int i = 0; i < k; ++i) {
      x.push_back(Val(QString::fromUtf8(a)));
      y.push_back(Val(QString::fromUtf8(b)));
    }
  return countPair(x, y);
}

TEST(CrossTab, WholeTableTest) {
  // 2 columns x 3 rows.
  const CrossTable t = tableOf({{"1", "1", 5}, {"2", "1", 3}, {"1", "2", 2}, {"2", "2", 6}, {"1", "3", 4}, {"2", "3", 4}});
  const CrossTest v = crossTest(t);
  ASSERT_TRUE(v.computed);
  // The column totals are 11 and 13 and each row has 8 of the 24, so the expected counts are 3.667
  // and 4.333. The three rows add 0.8951, 1.3986 and 0.0559 to chi.
  EXPECT_NEAR(v.chi, 2.34965035, 1e-5);
  EXPECT_EQ(v.df, 2);
  // For the whole table phi is sqrt(chi / (n * sqrt(df))), here sqrt(2.34965 / (24 * 1.41421)) =
  // 0.2631. With one degree of freedom this is the usual phi of a 2 x 2 table.
  EXPECT_NEAR(v.phi, 0.263110694, 1e-6);
  EXPECT_NEAR(v.p, 0.3088729737, 1e-6);
  EXPECT_EQ(v.line, QStringLiteral("---Chi-Square=") + numText(static_cast<double>(v.chi), 7) +
                        QStringLiteral("---Df= 2---Phi=") + numText(v.phi) + QStringLiteral("---P=") + numText(v.p));

  struct Case {
    const char* name;
    CrossTable t;
    const char* line;
  };
  // Categories are not closed up: columns 1, 2 and 4 leave column 3 as zeros, and that refuses the
  // test. Six columns in one row also have no degree of freedom, yet the size message is expected,
  // so the size has to be checked first. A single column gives an empty line and no message.
  const Case cases[] = {
      {"an empty column 3", tableOf({{"1", "1", 2}, {"2", "1", 1}, {"4", "1", 3}, {"1", "2", 1}, {"2", "2", 2}, {"4", "2", 1}}),
       "total logical value=0.Chi test Impossible"},
      {"a zero cell", tableOf({{"1", "1", 2}, {"2", "2", 3}}), "total logical value=0.Chi test Impossible"},
      {"six columns",
       tableOf({{"1", "1", 1}, {"2", "1", 1}, {"3", "1", 1}, {"4", "1", 1}, {"5", "1", 1}, {"6", "1", 1}}),
       "Data Aray too Large.Chi test Impossible"},
      {"one column: no degree of freedom", tableOf({{"1", "1", 2}, {"1", "2", 3}}), ""},
      {"nothing counted", tableOf({{"0", "1", 2}, {"x", "2", 3}, {"1", "-4", 1}}), "total nr=0.Chi test Impossible"},
  };
  for (const Case& c : cases) EXPECT_EQ(crossTest(c.t).line, QString::fromUtf8(c.line)) << c.name;
}

TEST(CrossTab, Pairs) {
  using P = std::vector<std::pair<int, int>>;
  // The index in the marks is the item number and 0 means unmarked. Without groups each marked
  // item is paired with the later ones; between groups only a 1 meets a 2, so 5 and 7, both in
  // group 2, make no pair.
  EXPECT_EQ(crossPairs({{0, 0, 1, 0, 0, 1, 0, 1}, false}), (P{{2, 5}, {2, 7}, {5, 7}}));
  EXPECT_EQ(crossPairs({{0, 0, 1, 0, 0, 2, 0, 2}, true}), (P{{2, 5}, {2, 7}}));
  EXPECT_EQ(crossPairs({{0, 0, 1}, false}), P{});
}

std::string sjLines(const std::vector<const char*>& lines) {
  std::string out;
  for (const char* l : lines) out += sj(l) + "\r\n";
  return out;
}

struct CrossRun {
  std::string file;
  AnalysisEnd end;
  std::vector<QString> said;
};

// The clock is fixed because the head of the file contains the date and time. Steps count from 1
// at the first pump, so the default of -1 never matches and the run goes to its end.
CrossRun runCross(Doc& d, std::vector<int> marks, bool between, int stopAtStep = -1) {
  fakeOutside(d.p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
  CrossRequest r;
  r.marks = std::move(marks);
  // Callers may give fewer marks than there are items; the rest become 0, and index 0 stays the
  // record number's place.
  r.marks.resize(static_cast<size_t>(d.p.store.layout.itemCount + 1));
  r.betweenGroups = between;
  CrossRun run;
  int steps = 0;
  AnalysisHooks h;
  h.tell = [&](const QString&, const QString& said) {
    if (!said.isEmpty()) run.said.push_back(said);
  };
  h.pump = [&] { ++steps; };
  h.stop = [&] { return steps == stopAtStep; };
  const AnalysisRun a = crossTab(d.p, r, d.dir.path(), true, h);
  run.end = a.end;
  run.file = readBytes(a.path);
  return run;
}

std::string head(Doc& d) { return sj("クロス集計\r\nﾌｧｲﾙ名:") + d.data.toStdString() + "\r\n01-02-2026    03:04:05\r\n"; }

// A 2 x 3 table (item 1 the columns, item 2 the rows) among records that
// do not count: 0.4, a blank, a text, -3.
std::vector<std::vector<std::string>> sample() {
  auto recs = records({{"1", "1", 5}, {"2", "1", 3}, {"1", "2", 2}, {"2", "2", 6}, {"1", "3", 4}, {"2", "3", 4}});
  // One bad value is enough to drop a pair: the first four fail in the column item, the last in
  // the row item. The table total therefore stays 24.
  for (const auto& [x, y] : std::vector<std::pair<std::string, std::string>>{{"0.4", "1"}, {"", "2"}, {"x", "3"}, {"-3", "1"}, {"1", "0"}})
    recs.push_back({std::to_string(recs.size() + 1), x, y});
  return recs;
}

TEST(CrossTab, BlockByteForByte) {
  Doc d({4, 6, 6}, sample(), {}, QStringLiteral("data.txt"));
  d.p.store.layout.itemName[1] = QStringLiteral("性別ABCDEFGHIJ");
  d.p.store.layout.itemName[2] = QStringLiteral("学年");
  const CrossRun run = runCross(d, {0, 1, 1}, false);
  EXPECT_EQ(run.end, AnalysisEnd::Done);
  const CrossTest test = crossTest(tableOf({{"1", "1", 5}, {"2", "1", 3}, {"1", "2", 2}, {"2", "2", 6}, {"1", "3", 4}, {"2", "3", 4}}));
  // The same count appears under three bases: the 5 in column 1, row 1 is 20.8% of the 24 records,
  // 62.5% of its row of 8 and 45.5% of its column of 11.
  const std::string block = sjLines({
      "■ 1:性別ABCDEFGH× 2:学年",
      "--------------------",
      "    |   1|   2|   計",
      "----+----+----+----+",
      "   1|   5|   3|   8|",
      "      20.8 12.5 33.3",
      "････+････+････+････+",
      "   2|   2|   6|   8|",
      "       8.3 25.0 33.3",
      "････+････+････+････+",
      "   3|   4|   4|   8|",
      "      16.7 16.7 33.3",
      "････+････+････+････+",
      "計  |  11|  13|  24|",
      "      45.8 54.2     ",
      "--------------------",
  }) + test.line.toStdString() + "\r\n\r\n" + sjLines({
      "横合計に対する各カテゴリー％",
      "------------------------",
      "     |    1|    2|   Ｎ|",
      "-----+-----+-----+-----+",
      "    1| 62.5| 37.5|    8|",
      "-----+-----+-----+-----+",
      "    2| 25.0| 75.0|    8|",
      "-----+-----+-----+-----+",
      "    3| 50.0| 50.0|    8|",
      "-----+-----+-----+-----+",
      "",
      "",
      "縦計に対する各カテゴリー％",
      "------------------",
      "     |    1|    2|",
      "-----+-----+-----+",
      "    1| 45.5| 23.1|",
      "-----+-----+-----+",
      "    2| 18.2| 46.2|",
      "-----+-----+-----+",
      "    3| 36.4| 30.8|",
      "-----+-----+-----+",
      "Ｎ   |   11|   13|",
      "-----+-----+-----+",
      "集計表各ｾﾙ頻度 VS.その他ｶﾃｺﾞﾘ計2×2分割表(例)によるｶｲ自乗値と連関値",
      "                            (頻度５以下の場合はｲｪﾂの修正値)",
      "例      | ｶﾃｺﾞﾘH| H以外|",
      " -----------------------",
      "  ｶﾃｺﾞﾘv|     65|   530|",
      " -----------------------",
      "　 V以外|  　120|   420|",
      " ------------------------",
      "---------------------",
      "      |     1|     2|",
      "------+------+------+",
  });
  const std::string head = sj("クロス集計\r\nﾌｧｲﾙ名:") + d.data.toStdString() + "\r\n01-02-2026    03:04:05\r\n";
  // Without this stop a short file would make the substr for the cell section throw instead of
  // failing the test.
  ASSERT_GT(run.file.size(), head.size() + block.size());
  EXPECT_EQ(run.file.substr(0, head.size() + block.size()), head + block);
  // The 2 x 2 section: four lines per row, 11R + 32 lines in all.
  const std::string cells = run.file.substr(head.size() + block.size());
  // Row 1, column 1 is tested as 5, 6, 3, 10: |50 - 18| = 32 less 12 is 20, and 24 * 20^2 / 18304
  // = .5245. With two columns the other cell is the same table with its columns exchanged, so only
  // the sign of phi differs.
  EXPECT_EQ(std::count(cells.begin(), cells.end(), '\n'), 12);
  // Row 1's cells (scipy: chi-square .5244755, phi +-.2365250, P .4689388).
  EXPECT_EQ(cells.substr(0, cells.find("------+------+------+\r\n", 1)),
            " 1  X2|   .52|   .52|\r\n   Phi|  .237| -.237|\r\n     p|.46894|.46894|\r\n");
  EXPECT_EQ(run.said, (std::vector<QString>{QStringLiteral("ｺｳﾓｸ 1と 2のｸﾛｽ実行中"), QStringLiteral("ｺｳﾓｸ 1と 2のｸﾛｽ終了")}));
}

TEST(CrossTab, LargeCountsAndEmptyPairs) {
  // 10000 records in one cell: five digits stand without blanks and bar,
  // the grand total as "%" and its last four digits.
  std::vector<std::vector<std::string>> recs = records({{"1", "1", 10000}, {"2", "1", 1}});
  // The blank column value keeps this record out, so the total stays 10001.
  recs.push_back({"x", "", "3"});
  Doc d({6, 4, 4}, recs);
  const CrossRun run = runCross(d, {0, 1, 1}, false);
  EXPECT_NE(run.file.find(sj("   1|10000   1|10001\r\n")), std::string::npos);
  EXPECT_NE(run.file.find(sj("計  |10000   1|%0001|\r\n")), std::string::npos);
  EXPECT_NE(run.file.find(sj("    1|100.0|   .0|10001\r\n")), std::string::npos);
  // Both cells of the single row have an empty rest of column: no test.
  EXPECT_NE(run.file.find(" 1  X2|     *|     *|\r\n   Phi| 0.000| 0.000|\r\n     p|     *|     *|\r\n"),
            std::string::npos);

  // No record with both values: the pair line and the refusal only.
  Doc e({4, 4, 4}, {{"1", "1", ""}, {"2", "", "2"}});
  EXPECT_EQ(runCross(e, {0, 1, 1}, false).file,
            head(e) + sjLines({"■ 1:item1× 2:item2", "total nr=0.Chi test Impossible"}));
}

TEST(CrossTab, StopAfterAPair) {
  // Items 1, 2 and 3: the stop is seen at the step after the first pair,
  // whose block is written.
  Doc d({4, 4, 4, 4}, {{"1", "1", "1", "1"}, {"2", "2", "2", "2"}});
  const CrossRun whole = runCross(d, {0, 1, 1, 1}, false);
  EXPECT_EQ(whole.end, AnalysisEnd::Done);
  const size_t second = whole.file.find(sj("■ 1:item1× 3:item3"));
  ASSERT_NE(second, std::string::npos);
  const CrossRun stopped = runCross(d, {0, 1, 1, 1}, false, 2);
  EXPECT_EQ(stopped.end, AnalysisEnd::Stopped);
  // Both runs use one folder, so the equality also shows that the second file holds nothing of the
  // first run.
  EXPECT_EQ(stopped.file, whole.file.substr(0, second) + sj("強制終了!!\r\n"));
  // No item marked: the head only, nothing said.
  const CrossRun none = runCross(d, {0, 0, 0, 0}, false);
  EXPECT_EQ(none.file, head(d));
  EXPECT_TRUE(none.said.empty());
}

}  // namespace
}  // namespace vok::test
