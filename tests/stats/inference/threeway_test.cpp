// The three-way analyses of variance: the grids of the worked examples
// (figures from expected_threeway.py, the designs' strata as in
// anova_reference.R), the checks of the codes and of the design's shape,
// and what becomes of a zero degree of freedom or a zero denominator.
#include <gtest/gtest.h>

#include <functional>

#include "stats/inference/ThreeWayNested.h"
#include "stats/inference/ThreeWayOneValue.h"
#include "stats/inference/ThreeWayReplicated.h"

namespace vok::test {
namespace {

// Records (value, A, B, C) as item texts; the value item 1, the group
// items 2, 3 and 4.
using Recs = std::vector<std::array<const char*, 4>>;

// The worked example: one value in each of the eight cells.
Recs eight() {
  // C runs fastest, then B, then A, so the record of cell (A, B, C) stands at index 4(A-1) +
  // 2(B-1) + (C-1): index 5 is A2 B1 C2. The check cases change and erase records by this index,
  // so reordering the list would change what they test. The sums of squares follow by hand: A1
  // totals 19 and A2 totals 28, which gives (28 - 19)^2 / 8 = 10.125 for A.
  return {{"3", "1", "1", "1"}, {"5", "1", "1", "2"}, {"4", "1", "2", "1"}, {"7", "1", "2", "2"},
          {"7", "2", "1", "1"}, {"8", "2", "1", "2"}, {"4", "2", "2", "1"}, {"9", "2", "2", "2"}};
}

// Two values in each of the eight cells.
Recs sixteen() {
  // Pairs in the cell order of eight(). Six pairs differ by 2 and add 2 each to the within-cell
  // sum, two pairs are equal, hence the error sum of 12 on 8 degrees of freedom.
  const char* v[8][2] = {{"3", "5"}, {"4", "6"}, {"5", "7"}, {"6", "6"}, {"7", "9"}, {"8", "8"}, {"4", "6"}, {"9", "11"}};
  Recs r;
  // The codes are borrowed from eight(), and v must stay in step with it. The pointers copied from
  // here refer to string literals, so they remain valid after cells is gone.
  const Recs cells = eight();
  // The two records of cell c land at 2c and 2c + 1. Tests that alter one cell, or that walk the
  // records in steps of two, rely on the pairs being adjacent.
  for (size_t c = 0; c < 8; ++c)
    for (size_t k = 0; k < 2; ++k) r.push_back({v[c][k], cells[c][1], cells[c][2], cells[c][3]});
  return r;
}

// Turns the records into the request that the crossed designs take. Groups and values are filled
// in the same pass, so entry i of both belongs to the same record.
CrossedRequest request(const Recs& recs) {
  CrossedRequest q;
  // Records and items count from 1, so index 2 in a list is reported as record 3 in a refusal.
  q.firstRec = 1;
  q.grpItem = {2, 3, 4};
  q.firstItem = 1;
  for (const auto& r : recs) {
    q.groups.push_back({QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3])});
    // Each record carries a list of values, here with the single text of item 1.
    q.values.push_back({QString::fromUtf8(r[0])});
  }
  return q;
}

// Design II's example: items 1 and 2 the levels of B, item 3 the group.
NestedRequest nested(const std::vector<std::array<const char*, 3>>& recs) {
  NestedRequest q;
  q.firstRec = 1;
  q.grpItem = 3;
  q.firstItem = 1;
  // The value items run from firstItem to lastItem inclusive, here two, and each record's value
  // list has to hold that many texts in the same order.
  q.lastItem = 2;
  for (const auto& r : recs) {
    q.values.push_back({QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    q.groups.push_back(QString::fromUtf8(r[2]));
  }
  return q;
}
// One row is one subject measured at both levels of B, with two subjects in each group. The check
// cases start from this table and index into it.
const std::vector<std::array<const char*, 3>> kFour = {{"3", "5", "1"}, {"4", "7", "1"}, {"6", "9", "2"}, {"5", "10", "2"}};

// Column c of rows 1.. of a grid.
std::vector<QString> column(const AnovaTable& g, size_t c) {
  // Row 0 holds the headings and is left out, so entry k of the result is row k + 1 of the grid.
  std::vector<QString> out;
  for (size_t r = 1; r < g.size(); ++r) out.push_back(g[r][c]);
  return out;
}

// Texts right-aligned in 12 ("" and "検定できない" as they stand).
std::vector<QString> r12(std::initializer_list<const char*> texts) {
  std::vector<QString> out;
  for (const char* t : texts) {
    const QString s = QString::fromUtf8(t);
    // rightJustified pads but does not cut, so a text longer than 12 stays whole. The blank and
    // the "cannot be tested" text are compared without padding, because the grid holds them that
    // way.
    out.push_back(s.isEmpty() || s == u"検定できない" ? s : s.rightJustified(12));
  }
  return out;
}

TEST(ThreeWay, WorkedExamples) {
  struct Case {
    const char* name;
    // A callable rather than a finished result, so that each analysis runs inside the loop, where
    // its name is at hand for the failure message.
    std::function<ThreeWayResult()> run;
    std::vector<QString> sources, ss, df, ms, f;
  };
  // With one value per cell there is nothing left within the cells, so the three-way interaction
  // serves as the error row. The replicated design below lists ABC and the within-cell error
  // separately and has one row more.
  const std::vector<QString> crossedSources = {"主効果A", "主効果B", "主効果C", "交互作用AB", "交互作用AC", "交互作用BC", "誤差", "全体"};
  const auto oneValueSs = r12({"10.1250", "0.1250", "15.1250", "3.1250", "0.1250", "3.1250", "1.1250", "32.8750"});
  const auto oneValueDf = r12({"1", "1", "1", "1", "1", "1", "1", "7"});
  // The total has a mean square too, 32.875 / 7 = 4.6964, but a blank F.
  const auto oneValueMs = r12({"10.1250", "0.1250", "15.1250", "3.1250", "0.1250", "3.1250", "1.1250", "4.6964"});
  const Case cases[] = {
      {"A x B x C", [] { return threeWayOneValue(request(eight()), false); }, crossedSources, oneValueSs, oneValueDf,
       oneValueMs, r12({"9.0000", "0.1111", "13.4444", "2.7778", "0.1111", "2.7778", "", ""})},
      {"design I", [] { return threeWayOneValue(request(eight()), true); }, crossedSources, oneValueSs, oneValueDf,
       oneValueMs, r12({"81.0000", "0.0400", "検定できない", "2.7778", "検定できない", "検定できない", "", ""})},
      {"design II", [] { return threeWayNested(nested(kFour)); },
       {"主効果A", "主効果B", "交互作用AB", "個体差C", "交互作用BC", "全体"},
       r12({"15.1250", "21.1250", "1.1250", "2.2500", "1.2500", "40.8750"}), r12({"1", "1", "1", "2", "2", "7"}),
       r12({"15.1250", "21.1250", "1.1250", "1.1250", "0.6250", ""}),
       r12({"13.4444", "33.8000", "1.8000", "", "", ""})},
      {"several values per cell", [] { return threeWayReplicated(request(sixteen())); },
       {"主効果A", "主効果B", "主効果C", "交互作用AB", "交互作用AC", "交互作用BC", "交互作用ABC", "細胞内誤差(個体差)", "全体"},
       r12({"25.0000", "1.0000", "9.0000", "4.0000", "4.0000", "4.0000", "9.0000", "12.0000", "68.0000"}),
       r12({"1", "1", "1", "1", "1", "1", "1", "8", "15"}),
       r12({"25.0000", "1.0000", "9.0000", "4.0000", "4.0000", "4.0000", "9.0000", "1.5000", "4.5333"}),
       r12({"16.6667", "0.6667", "6.0000", "2.6667", "2.6667", "2.6667", "6.0000", "", ""})},
  };
  for (const Case& c : cases) {
    const ThreeWayResult r = c.run();
    // The streamed text is evaluated only when the assertion fails, that is when stop is set, so
    // the dereference is sound. A failure also leaves the test before the grid is read.
    ASSERT_FALSE(r.stop) << c.name << ": " << r.stop->message.toStdString();
    EXPECT_EQ(r.grid[0], (AnovaRow{"変動因", "平方和(SS)", "自由度(df)", "平均平方(MS)", "F"})) << c.name;
    EXPECT_EQ(column(r.grid, 0), c.sources) << c.name;
    EXPECT_EQ(column(r.grid, 1), c.ss) << c.name;
    EXPECT_EQ(column(r.grid, 2), c.df) << c.name;
    EXPECT_EQ(column(r.grid, 3), c.ms) << c.name;
    EXPECT_EQ(column(r.grid, 4), c.f) << c.name;
  }
}

// Values with decimals, a leading number, a sign and codes that round to
// the same level give the same table as the plain example.
TEST(ThreeWay, ValuesAndCodesAsRead) {
  Recs plain = eight();
  Recs read = eight();
  read[0] = {"3kg", "1", "1", "1"};
  // The replaced records keep their cells: both belong to A2, and halves go to the even neighbour,
  // so 1.5 rises to 2 while 2.5 falls to 2. Rounding halves upwards would put the second one in
  // level 3 and break the design.
  read[4] = {"7.0", "1.5", "1", "1"};    // 1.5 and 2.5 are both level 2
  read[5] = {" 8", "2.5", "1", "2"};
  const AnovaTable want = threeWayOneValue(request(plain), false).grid;
  EXPECT_EQ(threeWayOneValue(request(read), false).grid, want);
  // Decimals enter the cell totals exactly: 2.5 and 5.5 total 8 as 3 and 5
  // do, so the effect of A stays.
  Recs halves = sixteen();
  // Both records belong to the first cell. Its total stays 8, but its within-cell sum grows from 2
  // to 4.5, which is why the check below looks at the sum of squares of A and not at the whole
  // grid.
  halves[0][0] = "2.5";
  halves[1][0] = "5.5";
  EXPECT_EQ(threeWayReplicated(request(halves)).grid[1][1], QStringLiteral("     25.0000"));
  // Negative values: every value less 10 leaves the table as it was.
  std::vector<std::string> texts;
  Recs shifted = eight();
  // All texts are stored before any pointer is taken. A push_back may move the strings, and a
  // c_str() taken earlier would then dangle. For the same reason texts has to outlive the call to
  // request().
  for (auto& r : shifted) texts.push_back(std::to_string(std::atoi(r[0]) - 10));
  for (size_t k = 0; k < shifted.size(); ++k) shifted[k][0] = texts[k].c_str();
  AnovaTable got = threeWayOneValue(request(shifted), false).grid;
  EXPECT_EQ(column(got, 1), column(want, 1));
}

// A sum of squares of ten million or more keeps its leading digits, and the
// mean square comes from the sum itself.
TEST(ThreeWay, LargeSumsKeepTheirDigits) {
  std::vector<std::string> texts;
  Recs big = eight();
  // A factor of 1000 multiplies every sum of squares by 1000^2: 10.125 becomes 10125000.0000,
  // which is 13 characters and so fills more than the usual width of 12. F is a ratio and stays at
  // 9.
  for (auto& r : big) texts.push_back(std::to_string(std::atoi(r[0]) * 1000));
  for (size_t k = 0; k < big.size(); ++k) big[k][0] = texts[k].c_str();
  const AnovaTable g = threeWayOneValue(request(big), false).grid;
  EXPECT_EQ(g[1][1], QStringLiteral("10125000.0000"));
  EXPECT_EQ(g[3][1], QStringLiteral("15125000.0000"));
  EXPECT_EQ(g[8][1], QStringLiteral("32875000.0000"));
  // 32875000 / 7, the total's mean square.
  EXPECT_EQ(g[8][3], QStringLiteral("4696428.5714"));
  EXPECT_EQ(g[1][4], QStringLiteral("      9.0000"));
}

// A factor with one level, or a denominator of zero: the mean square is
// left blank and the F cannot be tested; nothing infinite or undefined.
TEST(ThreeWay, ZeroDegreesAndZeroDenominators) {
  // C with one level: C, AC, BC and the error have no degrees of freedom.
  const Recs oneC = {{"3", "1", "1", "1"}, {"4", "1", "2", "1"}, {"7", "2", "1", "1"}, {"4", "2", "2", "1"}};
  const AnovaTable g = threeWayOneValue(request(oneC), false).grid;
  // A1 totals 7 and A2 totals 11, so A has 16 / 4 = 4. B has 4 / 4 = 1, and AB takes the remaining
  // 4 of the total of 9. Rows with 0 degrees of freedom show a blank mean square, and with the
  // error among them no F has a denominator.
  EXPECT_EQ(column(g, 2), r12({"1", "1", "0", "1", "0", "0", "0", "3"}));
  EXPECT_EQ(column(g, 3), r12({"4.0000", "1.0000", "", "4.0000", "", "", "", "3.0000"}));
  EXPECT_EQ(column(g, 4), r12({"検定できない", "検定できない", "検定できない", "検定できない", "検定できない", "検定できない", "", ""}));
  // Additive values: the error is exactly 0.
  Recs additive = eight();
  // Each step up in A, B or C adds exactly 1 to a base of 3, so no interaction is left over.
  const char* sums[] = {"3", "4", "4", "5", "4", "5", "5", "6"};
  for (size_t k = 0; k < 8; ++k) additive[k][0] = sums[k];
  const AnovaTable a = threeWayOneValue(request(additive), false).grid;
  // Here the error has 1 degree of freedom and a sum of 0, so its mean square is printed as zero.
  // The blank is kept for 0 degrees of freedom. F is refused in both situations.
  EXPECT_EQ(a[7][3], QStringLiteral("      0.0000"));
  EXPECT_EQ(a[1][4], QStringLiteral("検定できない"));
  // Design II with one level of A: no subject mean square to test A by.
  const AnovaTable n = threeWayNested(nested({{"3", "5", "1"}, {"4", "7", "1"}})).grid;
  // One group leaves A with no degrees of freedom, while B can still be tested within the
  // subjects.
  EXPECT_EQ(n[1][3], QString());
  EXPECT_EQ(n[1][4], QStringLiteral("検定できない"));
  // The items total 7 and 12, so B has 25 / 4 = 6.25. The total sum is 8.75 and the subjects take
  // 2.25, which leaves 0.25 on 1 degree of freedom.
  EXPECT_EQ(n[2][4], QStringLiteral("     25.0000"));  // B: 6.25 / 0.25
  // Every value equal in its cell: no within-cell error.
  Recs same = sixteen();
  // Copies the second value of each pair over the first, relying on the pairs being adjacent in
  // sixteen(). The cells still differ from one another, but the error is 0 on 8 degrees of
  // freedom.
  for (size_t k = 0; k < same.size(); k += 2) same[k][0] = same[k + 1][0];
  const AnovaTable s = threeWayReplicated(request(same)).grid;
  EXPECT_EQ(s[8][3], QStringLiteral("      0.0000"));
  EXPECT_EQ(column(s, 4), r12({"検定できない", "検定できない", "検定できない", "検定できない", "検定できない", "検定できない", "検定できない", "", ""}));
}

// One refusal of crossedCells: change spoils a fresh copy of eight(), and the other fields say how
// the refusal must read and which place it must point to.
struct StopCase {
  const char* name;
  CrossedKind kind;
  std::function<void(Recs&)> change;
  const char* title;
  const char* message;  // the start of the message
  int64_t rec;          // 0: a shape check, no record
  // Counted from 1: item 1 is the value, items 2 to 4 are the codes of A, B and C. The shape
  // checks in this table point to item 3.
  int item;
};

TEST(ThreeWay, CrossedChecks) {
  using K = CrossedKind;
  // The kind decides the wording as well as the check: under Subjects, item 4 is called a subject
  // number. Boundaries are worth noting: 254.6 would round to 255 yet gets the refusal for more
  // than 99 levels, 99.5 rounds to 100 and is refused, and 0.4 rounds to 0. The place of a missing
  // cell matters too: without A2 B1 C2 the count per cell is blamed, without A1 B2 C2 the number
  // of levels of B.
  const StopCase cases[] = {
      {"a blank A code", K::Treatments, [](Recs& r) { r[2][1] = ""; }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください｡空行は削除するか、データ範囲操作を行ってください。( 3記録 2項目)。",
       3, 2},
      {"a blank B code", K::Treatments, [](Recs& r) { r[1][2] = " "; }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 2記録 3項目)。", 2, 3},
      {"a C code that is no number", K::Treatments, [](Recs& r) { r[1][3] = "x"; }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに数字以外", 2, 4},
      {"a subject number that is no number", K::Subjects, [](Recs& r) { r[1][3] = "x"; }, "被験者番号項目の見直し",
       "被験者番号項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 2記録 4項目)。", 2, 4},
      // The texts of a record are numbers before its codes are weighed.
      {"255 beside a blank", K::Treatments, [](Recs& r) { r[1][1] = "255"; r[1][3] = ""; }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに数字以外", 2, 4},
      {"a B code of 255", K::Treatments, [](Recs& r) { r[5][2] = "255"; }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに255以上の群番号を示すﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 6記録 3項目)。", 6, 3},
      {"a subject number of 300", K::Subjects, [](Recs& r) { r[5][3] = "300"; }, "被験者番号項目の見直し",
       "被験者番号項目ﾃﾞｰﾀに255以上のﾃﾞｰﾀがありました。", 6, 4},
      {"two records in the first cell", K::Treatments, [](Recs& r) { r[1][3] = "1"; }, "群分けﾃﾞｰﾀの見直し",
       "処理A水準1、処理B水準1、処理C水準1のセルに該当するデータが1ではありません。", 0, 3},
      {"no records", K::Treatments, [](Recs& r) { r.clear(); }, "群分けﾃﾞｰﾀの見直し",
       "処理A水準1、処理B水準1、処理C水準1のセルに該当するデータが1ではありません。", 0, 3},
      {"two records in another cell", K::Treatments, [](Recs& r) { r[7][3] = "1"; }, "セル内被験者数のみなおし",
       "処理セル内の被験者数が1ではありません。", 0, 3},
      {"a missing cell first in its walk", K::Treatments, [](Recs& r) { r.erase(r.begin() + 5); },
       "セル内被験者数のみなおし", "処理セル内の被験者数が1ではありません。", 0, 3},
      {"a missing cell later in its walk", K::Treatments, [](Recs& r) { r.erase(r.begin() + 3); }, "処理A水準数の見直し",
       "処理B水準数が、処理A､又はC水準で異なります。", 0, 3},
      {"two records in a cell past the levels of C", K::Treatments,
       [](Recs& r) { r.push_back({"1", "1", "2", "3"}); r.push_back({"1", "1", "2", "3"}); }, "セル内被験者数のみなおし",
       "処理セル内の被験者数が同じではありません。", 0, 3},
      {"a level of C more with one level of B", K::Treatments, [](Recs& r) { r.push_back({"1", "1", "2", "3"}); },
       "処理B水準数の見直し", "処理C水準数が、処理A水準､又はB水準でで異なります。", 0, 3},
      {"a blank value", K::Treatments, [](Recs& r) { r[6][0] = ""; }, "ﾃﾞｰﾀの見直し",
       "項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 7記録 1項目)。なおデータの範囲指定可能です。",
       7, 1},
      // Codes outside 1..99, and records past the levels found, are
      // refused where they stand.
      {"an A code 0", K::Treatments, [](Recs& r) { r.push_back({"1", "0", "1", "1"}); }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに1から連続しない群番号を示すﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 9記録 2項目)。", 9, 2},
      {"a B code -3", K::Treatments, [](Recs& r) { r[0][2] = "-3"; }, "群分けﾃﾞｰﾀの見直し", "群分け項目ﾃﾞｰﾀに1から連続しない", 1,
       3},
      {"a subject number 0.4", K::Subjects, [](Recs& r) { r[3][3] = "0.4"; }, "被験者番号項目の見直し",
       "被験者番号項目ﾃﾞｰﾀに1から連続しない番号を示すﾃﾞｰﾀがありました。", 4, 4},
      {"an A code 254.6", K::Treatments, [](Recs& r) { r[4][1] = "254.6"; }, "A水準数多すぎる",
       "処理Aの水準数は99以下にしてください。( 5記録 2項目)。", 5, 2},
      {"a B code 99.5", K::Treatments, [](Recs& r) { r[4][2] = "99.5"; }, "B水準数多すぎる", "処理Bの水準数は99以下にしてください。(",
       5, 3},
      {"a subject number 100", K::Subjects, [](Recs& r) { r[4][3] = "100"; }, "C水準数多すぎる",
       "処理Cの水準数は99以下にしてください。(", 5, 4},
      {"an A code past a missing level", K::Treatments, [](Recs& r) { r.push_back({"1", "4", "1", "1"}); },
       "群分けﾃﾞｰﾀの見直し", "群分け項目ﾃﾞｰﾀに1から連続しない", 9, 2},
      {"a C code past a missing level", K::Replicated,
       [](Recs& r) { r = sixteen(); r.push_back({"1", "1", "1", "5"}); }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに1から連続しない", 17, 4},
      {"one record per cell, several asked", K::Replicated, [](Recs&) {}, "群分けﾃﾞｰﾀの見直し",
       "処理A水準1、処理B水準1、処理C水準1のセルに該当するデータが2以上ではありません。", 0, 3},
      {"three records in a cell of two", K::Replicated, [](Recs& r) { r = sixteen(); r.push_back({"1", "2", "1", "1"}); },
       "セル内被験者数のみなおし", "処理セル内の被験者数が一定ではありません。", 0, 3},
  };
  for (const StopCase& c : cases) {
    // A new copy for each case, so no change carries over to the next. A change may also replace
    // the whole list, as those that start from sixteen() do.
    Recs recs = eight();
    c.change(recs);
    const CrossedCells cells = crossedCells(request(recs), c.kind);
    // Has to be an ASSERT, since the checks after it dereference stop.
    ASSERT_TRUE(cells.stop) << c.name;
    EXPECT_EQ(cells.stop->title, QString::fromUtf8(c.title)) << c.name;
    // Only the beginning is compared, because several cases give a shortened message.
    EXPECT_TRUE(cells.stop->message.startsWith(QString::fromUtf8(c.message))) << c.name << ": "
                                                                               << cells.stop->message.toStdString();
    // A refusal without a record counts as 0, which matches the shape checks in the table.
    EXPECT_EQ(cells.stop->rec.value_or(0), c.rec) << c.name;
    EXPECT_EQ(cells.stop->item, c.item) << c.name;
  }
}

// 99 levels of a factor are a design; a 100th is refused at its record.
TEST(ThreeWay, NinetyNineLevels) {
  // Holds the texts that the records point into. It is filled completely before the first c_str()
  // and not changed afterwards, so the pointers stay valid through both calls.
  std::vector<std::string> codes;
  for (int a = 1; a <= 100; ++a) codes.push_back(std::to_string(a));
  Recs recs;
  // One record per level of A, with B and C at level 1, is the smallest complete design with 99
  // levels.
  for (int a = 0; a < 99; ++a) recs.push_back({"1", codes[static_cast<size_t>(a)].c_str(), "1", "1"});
  const CrossedCells ok = crossedCells(request(recs), CrossedKind::Treatments);
  ASSERT_FALSE(ok.stop) << ok.stop->message.toStdString();
  EXPECT_EQ(ok.levelsA, 99);
  // Everything before this record has just been accepted, so the refusal can come only from the
  // added code 100.
  recs.push_back({"1", codes[99].c_str(), "1", "1"});
  const CrossedCells no = crossedCells(request(recs), CrossedKind::Treatments);
  ASSERT_TRUE(no.stop);
  EXPECT_EQ(no.stop->title, QStringLiteral("A水準数多すぎる"));
  EXPECT_EQ(no.stop->rec.value_or(0), 100);
}

TEST(ThreeWay, NestedChecks) {
  using Rows = std::vector<std::array<const char*, 3>>;
  struct Case {
    const char* name;
    std::function<void(NestedRequest&)> change;
    const char* title;
    const char* message;
    int64_t rec;
    int item;
  };
  // Builds a change that discards the prepared request and puts one made from the given rows in
  // its place. The rows are captured by copy, so they live as long as the stored function.
  const auto rows = [](Rows r) { return [r](NestedRequest& q) { q = nested(r); }; };
  const Case cases[] = {
      {"a blank group", [](NestedRequest& q) { q.groups[1] = ""; }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください｡空行は削除するか、データ範囲操作を行ってください。( 2記録 3項目)。",
       2, 3},
      {"a group of 255", [](NestedRequest& q) { q.groups[2] = "255"; }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに255以上の群番号を示すﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 3記録 3項目)。", 3, 3},
      {"a blank value", [](NestedRequest& q) { q.values[3][1] = ""; }, "群分けﾃﾞｰﾀの見直し",
       "項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください｡空行は削除するか、データ範囲操作を行ってください。( 4記録 2項目)。",
       4, 2},
      {"a value out of range", [](NestedRequest& q) { q.values[2][0] = "-1e999"; }, "数値が大きすぎます",
       "計算できない大きさの数値がありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 3記録 1項目)。", 3, 1},
      // The group of a record is weighed before its values.
      {"a blank value beside a group of 300", [](NestedRequest& q) { q.values[1][0] = ""; q.groups[1] = "300"; },
       "群分けﾃﾞｰﾀの見直し", "群分け項目ﾃﾞｰﾀに255以上", 2, 3},
      {"no group 1", [](NestedRequest& q) { q.groups = {"2", "2", "3", "3"}; }, "群分けﾃﾞｰﾀの見直し",
       "処理A水準1、処理B水準1、処理C水準1のセルに該当するデータが1ではありません。", 0, 3},
      {"no records", rows({}), "群分けﾃﾞｰﾀの見直し", "処理A水準1、処理B水準1、処理C水準1のセルに該当するデータが1ではありません。", 0, 3},
      {"a subject fewer in level 2", rows({{"3", "5", "1"}, {"4", "7", "1"}, {"6", "9", "2"}}), "セル内被験者数のみなおし",
       "処理セル内の被験者数が1ではありません。", 0, 3},
      {"a subject more in level 2",
       rows({{"3", "5", "1"}, {"4", "7", "1"}, {"6", "9", "2"}, {"5", "10", "2"}, {"5", "10", "2"}}), "処理B水準数の見直し",
       "処理C水準数が、処理A水準､又はB水準でで異なります。", 0, 3},
      {"a group 0", [](NestedRequest& q) { q.groups[2] = "0"; }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに1から連続しない群番号を示すﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 3記録 3項目)。", 3, 3},
      {"a group 100", [](NestedRequest& q) { q.groups[3] = "100"; }, "A水準数多すぎる", "処理Aの水準数は99以下にしてください。( 4記録 3項目)。",
       4, 3},
      {"a group past a missing level", [](NestedRequest& q) { q.groups = {"1", "1", "3", "3"}; }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに1から連続しない", 3, 3},
      {"100 data items",
       [](NestedRequest& q) {
         // Only the item numbers change and the rows keep their two values, so the refusal rests
         // on the item range. It names no record and points to item 100, the last data item.
         q.lastItem = 100;
         q.grpItem = 101;
       },
       "B水準数多すぎる", "処理Bの水準数は99以下にしてください。", 0, 100},
      {"100 subjects in a level",
       [](NestedRequest& q) {
         q = nested({});
         // All subjects go into group 1. The first 99 fit, and the refusal names record 100, the
         // first one too many, and the group item.
         for (int k = 0; k < 100; ++k) {
           q.groups.push_back(QStringLiteral("1"));
           q.values.push_back({QStringLiteral("1"), QStringLiteral("2")});
         }
       },
       "C水準数多すぎる", "処理Cの水準数は99以下にしてください。( 100記録 3項目)。", 100, 3},
  };
  for (const Case& c : cases) {
    // Each case starts from the valid four-subject table, so the refusal is due to its own change
    // alone.
    NestedRequest q = nested(kFour);
    c.change(q);
    const ThreeWayResult r = threeWayNested(q);
    ASSERT_TRUE(r.stop) << c.name;
    EXPECT_EQ(r.stop->title, QString::fromUtf8(c.title)) << c.name;
    EXPECT_TRUE(r.stop->message.startsWith(QString::fromUtf8(c.message))) << c.name << ": " << r.stop->message.toStdString();
    EXPECT_EQ(r.stop->rec.value_or(0), c.rec) << c.name;
    EXPECT_EQ(r.stop->item, c.item) << c.name;
  }
  // 99 subjects in each level are a design.
  NestedRequest q = nested({});
  // k % 2 + 1 alternates between groups 1 and 2, giving 99 subjects in each. The records of a
  // group therefore need not stand together.
  for (int k = 0; k < 198; ++k) {
    q.groups.push_back(QString::number(k % 2 + 1));
    q.values.push_back({QString::number(k % 7), QString::number(k % 5)});
  }
  const ThreeWayResult ok = threeWayNested(q);
  ASSERT_FALSE(ok.stop) << ok.stop->message.toStdString();
  // Row 4 is the subjects' row: 2 groups times (99 - 1) gives 196 degrees of freedom.
  EXPECT_EQ(ok.grid[4][2], QStringLiteral("         196"));
}

}  // namespace
}  // namespace vok::test
