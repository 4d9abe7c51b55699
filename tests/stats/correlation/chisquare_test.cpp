// The typed-table chi-square tests: the n x m and 2 x 2 statistics against
// scipy and R (expected_chisquare.py, chisquare_reference.R), the cut
// display of a value, and the simulations with a scripted generator.
#include <gtest/gtest.h>

#include "stats/correlation/ChiSquare.h"
#include "stats/correlation/scripted_uniform.h"

namespace vok::test {
namespace {

using Table = std::vector<std::vector<double>>;

TEST(ChiSquareNm, AgainstReference) {
  struct Case {
    const char* name;
    Table t;
    double chi, v, c1, tt, df, p;
  };
  Table big(19, std::vector<double>(20));
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < 20; ++c) big[static_cast<size_t>(r)][static_cast<size_t>(c)] = 1 + (r * 7 + c * 3) % 5;
  const Case cases[] = {
      {"2 x 2", {{10, 20}, {30, 40}}, 0.7936507936507936, 0.0890870806374748, 0.0890870806374748,
       0.0890870806374748, 1, 0.37299848361348686},
      // Proportional rows: exactly 0, not a hair below it.
      {"proportional", {{2, 1}, {4, 2}}, 0, 0, 0, 0, 1, 1},
      {"3 x 4", {{12, 5, 9, 7}, {3, 14, 6, 10}, {8, 6, 11, 2}}, 16.74166128811438, 0.30001488572490687,
       0.2449611284218089, 0.2710940518538045, 6, 0.01028107152143867},
      // 342 degrees of freedom still give a probability.
      {"19 x 20", big, 252.7811993188966, 0.11098996304455816, 0.10802969721803425, 0.10949982694938121, 342,
       0.999906996122871},
  };
  for (const Case& c : cases) {
    const double across = static_cast<double>(c.t[0].size()), down = static_cast<double>(c.t.size());
    const NmStats s = nmChiStats(c.t, across, down);
    ASSERT_TRUE(s.ok) << c.name;
    ASSERT_TRUE(s.chi) << c.name;
    EXPECT_NEAR(*s.chi, c.chi, 1e-12 * (1 + c.chi)) << c.name;
    EXPECT_GE(*s.chi, 0) << c.name;
    EXPECT_NEAR(s.v, c.v, 1e-13) << c.name;
    EXPECT_NEAR(s.c1, c.c1, 1e-13) << c.name;
    EXPECT_NEAR(s.t, c.tt, 1e-13) << c.name;
    EXPECT_EQ(s.df, c.df) << c.name;
    EXPECT_NEAR(s.p, c.p, 1e-12) << c.name;
  }
}

TEST(ChiSquareNm, UntestableTables) {
  // A row nobody fell into: no value at all.
  const NmStats empty = nmChiStats({{10, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 4, 3);
  EXPECT_FALSE(empty.chi);
  EXPECT_FALSE(empty.ok);
  // A category count of 1 in the boxes: the value, but no coefficients.
  const NmStats one = nmChiStats({{10, 20}, {30, 40}}, 2, 1);
  ASSERT_TRUE(one.chi);
  EXPECT_NEAR(*one.chi, 0.7936507936507936, 1e-12);
  EXPECT_FALSE(one.ok);
}

TEST(ChiSquareNm, First10KeepsTheExponent) {
  const struct {
    double v;
    const char* shown;
  } cases[] = {
      {0.7936507936507936, " .79365079"},
      {16.74166128811438, " 16.741661"},
      {100, " 100"},
      {0, " 0"},
      {5.23456789012345E-05, " 5.234E-05"},
      {1.5e-23, " 1.5E-23"},
      {-2.5e-300, "-2.5E-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(first10(c.v), QString::fromLatin1(c.shown)) << c.v;
}

TEST(ChiSquare22, AgainstReference) {
  // (a, c) / (b, d) as the boxes hold them.
  const struct {
    Table22 t;
    bool yates;
    double chi, phi, p;
  } cases[] = {
      {{10, 30, 20, 40}, false, 0.7936507936507936, -0.0890870806374748, 0.37299848361348686},
      {{3, 8, 7, 2}, true, 3.2323232323232323, -0.502518907629606, 0.07219819770165774},
      // A zero cell with every total above 0 is tested like any other.
      {{0, 5, 5, 0}, true, 6.4, -1.0, 0.01141203638600166},
      // The correction stops at 0: |ad - bc| = 5 is below N / 2 = 10.5.
      {{5, 5, 5, 6}, true, 0, 0.045454545454545456, 1},
      {{6, 21, 8, 7}, false, 4.2, -0.31622776601683794, 0.040423979336908625},
  };
  for (const auto& c : cases) {
    const Stats22 s = chiphi22(c.t);
    const std::string name = std::to_string(c.t.a) + "," + std::to_string(c.t.c) + "/" + std::to_string(c.t.b) +
                             "," + std::to_string(c.t.d);
    ASSERT_TRUE(s.ok) << name;
    EXPECT_EQ(s.yates, c.yates) << name;
    EXPECT_NEAR(s.chi, c.chi, 1e-13) << name;
    EXPECT_NEAR(s.phi, c.phi, 1e-14) << name;
    EXPECT_NEAR(s.p, c.p, 1e-13) << name;
  }
}

TEST(ChiSquare22, TotalsOfZero) {
  // Non-negative frequencies with an empty row: nothing to test.
  const Stats22 empty = chiphi22({0, 3, 0, 4});
  EXPECT_FALSE(empty.ok);
  EXPECT_FALSE(empty.error);
  // A negative frequency that cancels a total: an error.
  const Stats22 negative = chiphi22({-1, 3, 1, 4});
  EXPECT_FALSE(negative.ok);
  EXPECT_TRUE(negative.error);
  // The simulation's statistic: an empty row adds nothing.
  EXPECT_EQ(chi22({4, 0, 0, 0}), 0);
  EXPECT_DOUBLE_EQ(chi22({2, 0, 0, 2}), 4);
}

TEST(ChiSquareSimulation, NmCountsStrictlyGreaterAndSurvivesEmptyRows) {
  // Observed (2, 1) / (1, 2): chi-square 2/3 with 6 units.
  const double x0 = chiSquare({{2, 1}, {1, 2}});
  Uniform u = scripted(join({
      units({1, 1, 1, 4, 4, 4}),  // (3, 0) / (0, 3): above
      units({4, 4, 3, 2, 1, 1}),  // (2, 1) / (1, 2) in another order: equal, not counted
      units({1, 1, 1, 2, 2, 2}),  // (3, 3) / (0, 0): an empty row adds nothing, the run goes on
      units({2, 2, 2, 3, 3, 3}),  // (0, 3) / (3, 0): above
  }));
  std::vector<std::pair<int64_t, bool>> seen;
  SimulationHooks hooks;
  hooks.after = [&](int64_t k, int64_t, bool over) { seen.emplace_back(k, over); };
  const SimulationEnd end = simulateNm(2, 2, 6, x0, 4, u, hooks);
  EXPECT_FALSE(end.stopped);
  EXPECT_EQ(end.drawn, 4);
  EXPECT_EQ(end.exceeding, 2);
  EXPECT_EQ(seen, (std::vector<std::pair<int64_t, bool>>{{1, true}, {2, false}, {3, false}, {4, true}}));
}

TEST(ChiSquareSimulation, TwoByTwoDrawsWithTheObservedMargins) {
  // N = 4, t1 = t2 = 2: fnr(4) of 1 or 2 is class 1, of 3 or 4 class 2. Each
  // unit takes two numbers, its row and then its column.
  const double lo = 0.1, hi = 0.9;
  Uniform u = scripted({lo, lo, lo, lo, hi, hi, hi, hi,    // (2, 0) / (0, 2): 4, above 0
                        lo, lo, lo, lo, lo, lo, lo, lo});  // (4, 0) / (0, 0): empty, 0
  const SimulationEnd end = simulate22(4, 2, 2, 0, 2, u, {});
  EXPECT_EQ(end.drawn, 2);
  EXPECT_EQ(end.exceeding, 1);
}

TEST(ChiSquareSimulation, StopsBeforeATable) {
  Uniform u = scripted({});
  SimulationHooks hooks;
  hooks.before = [](int64_t k) { return k < 3; };
  const SimulationEnd end = simulateNm(2, 2, 4, 0, 10, u, hooks);
  EXPECT_TRUE(end.stopped);
  EXPECT_EQ(end.drawn, 2);
}

TEST(ChiSquareSimulation, FnrCoversOneToN) {
  Uniform u = scripted({0.0, 0.2499, 0.25, 0.99999999});
  EXPECT_EQ(fnr(4, u), 1);
  EXPECT_EQ(fnr(4, u), 1);
  EXPECT_EQ(fnr(4, u), 2);
  EXPECT_EQ(fnr(4, u), 4);
}

}  // namespace
}  // namespace vok::test
