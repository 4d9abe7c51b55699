// Every design's sums of squares for a data set and for the same data
// shifted by 1e6: both agree with the figures of expected_anova.py and
// expected_threeway.py ("shifted sets") to 9 significant digits; the rank
// test's figures stay the same.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "stats/inference/OneWay.h"
#include "stats/inference/ThreeWayCells.h"
#include "stats/inference/ThreeWayNested.h"
#include "stats/inference/TwoWay.h"
#include "stats/inference/TwoWayReplicated.h"
#include "stats/inference/UTest.h"
#include "store/TextHelpers.h"

namespace vok::test {
namespace {

const double kShifts[] = {0, 1e6};

QString text(double v, double shift) { return QString::number(v + shift, 'f', 6); }

// got within 9 significant digits of want; scale is the table's total sum
// of squares, below which an effect near 0 is held to that total's digits.
void expect9(double got, double want, double scale, const std::string& what) {
  EXPECT_NEAR(got, want, 1e-9 * std::max(std::fabs(want), 1e-3 * scale)) << what;
}

std::string label(const char* name, double shift) { return std::string(name) + (shift != 0 ? " shifted" : ""); }

TEST(ShiftedData, OneWay) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> groups;
    bool unequal;
    double ssb, ssw, sst;
  };
  const Case cases[] = {
      {"equal sizes", {{.1, .2, .3}, {.4, .5, .6}}, false, 0.135, 0.04, 0.175},
      {"unequal sizes", {{1.5, 2.25, -0.5, 0.75}, {3.1, 2.7}, {4.4, 1.35, 2.05}}, true, 6.68222222222222, 9.31,
       15.9922222222222},
  };
  for (const Case& c : cases)
    for (double shift : kShifts) {
      const std::string what = label(c.name, shift);
      size_t rows = 0;
      for (const auto& g : c.groups) rows = std::max(rows, g.size());
      AnovaCells cells(rows, std::vector<QString>(c.groups.size()));
      for (size_t j = 0; j < c.groups.size(); ++j)
        for (size_t i = 0; i < c.groups[j].size(); ++i) cells[i][j] = text(c.groups[j][i], shift);
      const OneWayResult r = oneWay({cells, c.unequal});
      ASSERT_FALSE(r.error) << what;
      expect9(r.ssb, c.ssb, c.sst, what + " SSb");
      expect9(r.ssw, c.ssw, c.sst, what + " SSw");
      expect9(r.sst, c.sst, c.sst, what + " SSt");
    }
  // The values as a user typed them, ten million and a little: F 13.5 to the
  // digits that so large a value keeps.
  const OneWayResult r = oneWay({{{QStringLiteral("10000000.1"), QStringLiteral("10000000.4")},
                                  {QStringLiteral("10000000.2"), QStringLiteral("10000000.5")},
                                  {QStringLiteral("10000000.3"), QStringLiteral("10000000.6")}},
                                 false});
  EXPECT_NEAR(r.ssb, 0.135, 1e-8);
  EXPECT_NEAR(r.ssw, 0.04, 1e-8);
  EXPECT_NEAR(Val(r.rows[0][4].mid(r.rows[0][4].indexOf(u'=') + 1)), 13.5, 1e-5) << r.rows[0][4].toStdString();
}

TEST(ShiftedData, TwoWay) {
  const std::vector<std::vector<double>> x = {{1.5, 2.25, 3.1}, {0.7, 2.9, 4.4}, {1.1, 1.8, 3.3}};
  const double sst = 11.2888888888889;
  for (double shift : kShifts) {
    const std::string what = label("two-way", shift);
    AnovaCells cells;
    for (const auto& row : x) {
      auto& l = cells.emplace_back();
      for (double v : row) l.push_back(text(v, shift));
    }
    const TwoWayResult r = twoWay(cells);
    ASSERT_FALSE(r.error) << what;
    expect9(r.ssa, 9.37722222222222, sst, what + " SSA");
    expect9(r.ssb, 0.553888888888888, sst, what + " SSB");
    expect9(r.ssres, 1.35777777777778, sst, what + " SSres");
    expect9(r.sstotal, sst, sst, what + " SStotal");
  }
}

TEST(ShiftedData, TwoWaySeveralPerCell) {
  // cells[b][a]: two values in each.
  const double v[2][2][2] = {{{1.2, 1.9}, {2.4, 3.1}}, {{0.8, 1.3}, {3.6, 2.2}}};
  const double sst = 6.51875;
  for (double shift : kShifts) {
    const std::string what = label("several per cell", shift);
    std::vector<QString> a, b, values;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k) {
          a.push_back(QString::number(i + 1));
          b.push_back(QString::number(j + 1));
          values.push_back(text(v[j][i][k], shift));
        }
    const GroupLevels g = groupLevels(a, b, 1, 2, 3);
    ASSERT_FALSE(g.refusal) << what;
    const ReplicatedResult r = replicated(g, values);
    expect9(r.ssA, 4.65125, sst, what + " SSA");
    expect9(r.ssB, 0.06125, sst, what + " SSB");
    expect9(r.ssAB, 0.21125, sst, what + " SSAB");
    expect9(r.ssErr, 1.595, sst, what + " SSerr");
    expect9(r.ssTotal, sst, sst, what + " SStotal");
    // The printed cell totals stay those of the values.
    EXPECT_NEAR(r.cells[0][0], 3.1 + 2 * shift, 1e-6) << what;
  }
}

TEST(ShiftedData, ThreeWayCrossed) {
  struct Case {
    const char* name;
    std::vector<double> values;  // cell by cell (A, B, C from 111), n per cell
    int n;
    CrossedKind kind;
    // A, B, C, AB, AC, BC, ABC and the total.
    double ss[8];
  };
  const Case cases[] = {
      {"one value per cell",
       {3.1, 5.4, 4.2, 7.7, 7.3, 8.05, 4.6, 9.9},
       1,
       CrossedKind::Treatments,
       {11.1628125, 0.8128125, 17.5528125, 2.2578125, 0.0078125, 4.1328125, 1.4028125, 37.3296875}},
      {"two values per cell",
       {3.1, 5.2, 4.4, 6.3, 5.5, 7.1, 6.6, 6.2, 7.3, 9.9, 8.8, 8.1, 4.2, 6.7, 9.4, 11.05},
       2,
       CrossedKind::Replicated,
       {27.69390625, 0.83265625, 8.77640625, 5.23265625, 2.76390625, 3.65765625, 9.07515625, 71.51359375}},
  };
  for (const Case& c : cases)
    for (double shift : kShifts) {
      const std::string what = label(c.name, shift);
      CrossedRequest q;
      q.grpItem = {2, 3, 4};
      q.firstItem = 1;
      for (size_t r = 0; r < c.values.size(); ++r) {
        const size_t cell = r / static_cast<size_t>(c.n);
        q.groups.push_back({QString::number(cell / 4 + 1), QString::number(cell / 2 % 2 + 1), QString::number(cell % 2 + 1)});
        q.values.push_back({text(c.values[r], shift)});
      }
      const CrossedCells cells = crossedCells(q, c.kind);
      ASSERT_FALSE(cells.stop) << what;
      const CrossedSums s = crossedSums(cells, firstValues(q.values));
      const double got[8] = {s.sa, s.sb, s.sc, s.sab, s.sac, s.sbc, s.sabc, s.st};
      for (size_t k = 0; k < 8; ++k) expect9(got[k], c.ss[k], c.ss[7], what + " row " + std::to_string(k));
    }
}

// Design II shows its sums with four decimals: the shifted data give the
// same texts.
TEST(ShiftedData, ThreeWayNested) {
  const double v[4][2] = {{3.1, 5.4}, {4.2, 7.7}, {6.3, 9.05}, {5.6, 10.2}};
  const double ss[6] = {14.4453125, 21.6153125, 0.3003125, 2.940625, 1.215625, 40.5171875};
  AnovaTable plain;
  for (double shift : kShifts) {
    const std::string what = label("design II", shift);
    NestedRequest q;
    q.grpItem = 3;
    q.firstItem = 1;
    q.lastItem = 2;
    for (size_t r = 0; r < 4; ++r) {
      q.values.push_back({text(v[r][0], shift), text(v[r][1], shift)});
      q.groups.push_back(QString::number(r / 2 + 1));
    }
    const ThreeWayResult res = threeWayNested(q);
    ASSERT_FALSE(res.stop) << what;
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(Val(res.grid[k + 1][1]), ss[k], 5e-5) << what << " row " << k;
    if (shift == 0) {
      plain = res.grid;
    } else {
      EXPECT_EQ(res.grid, plain);
    }
  }
}

// The rank test's U, R1 and z ("z small" of expected_utest.py) stand on
// the ranks, which a shift leaves as they are.
TEST(ShiftedData, UTest) {
  const std::vector<double> g1 = {2.25, 1.1, 3.4}, g2 = {5.5, 4.05, 6.7};
  for (double shift : kShifts) {
    auto shifted = [shift](const std::vector<double>& g) {
      std::vector<double> out;
      for (double v : g) out.push_back(Val(text(v, shift)));
      return out;
    };
    const UTestResult r = uTest(shifted(g1), shifted(g2));
    EXPECT_EQ(r.u, 9) << label("U", shift);
    EXPECT_EQ(r.r1, 6) << label("R1", shift);
    EXPECT_NEAR(r.z, 1.96396101212393, 1e-12) << label("z", shift);
  }
}

}  // namespace
}  // namespace vok::test
