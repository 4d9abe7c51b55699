// The rank test and the permutation test on their own: the joint ranking,
// medians and quartiles, the level ladder, U and z against the outside
// figures of expected_utest.py (and utest_reference.R), the exact group
// totals and the rates.
#include <gtest/gtest.h>

#include <cmath>

#include "stats/inference/UTest.h"

namespace vok {
namespace {

TEST(UTestRanking, TiesShareTheMeanRankAndEqualValuesKeepTheirOrder) {
  std::vector<RankedValue> v{{7, 0, 1}, {5, 0, 1}, {5, 0, 2}, {9, 0, 2}, {5, 0, 1}};
  ordering(v, false);
  const double values[] = {5, 5, 5, 7, 9}, ranks[] = {2, 2, 2, 4, 5};
  const int tags[] = {1, 2, 1, 1, 2};
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_EQ(v[i].value, values[i]) << i;
    EXPECT_EQ(v[i].rank, ranks[i]) << i;
    EXPECT_EQ(v[i].tag, tags[i]) << i;
  }
  // Positions only: the ties keep 1, 2, 3.
  ordering(v, true);
  EXPECT_EQ(v[0].rank, 1);
  EXPECT_EQ(v[2].rank, 3);
}

TEST(UTestQuartiles, MedianOfEachHalf) {
  struct Case {
    std::vector<double> v;
    double median, q1, q3;
  } cases[] = {
      {{1, 2, 3, 4, 5}, 3, 2, 4},
      {{1, 2, 3, 4, 5, 6}, 3.5, 2, 5},
      {{1, 2, 3, 4, 5, 6, 10, 20}, 4.5, 2.5, 8},
      {{1, 2, 3, 4, 5, 6, 7}, 4, 2.5, 5.5},
      {{1, 2}, 1.5, 1, 2},
      {{4}, 4, 4, 4},
  };
  for (const Case& c : cases) {
    const Quartiles q = quartiles(c.v);
    EXPECT_EQ(q.median, c.median) << c.v.size();
    EXPECT_EQ(q.q1, c.q1) << c.v.size();
    EXPECT_EQ(q.q3, c.q3) << c.v.size();
  }
}

TEST(UTestLadder, AStepAppliesAboveItsThresholdOnly) {
  struct Case {
    double z;
    std::optional<double> p;
  } cases[] = {
      {3.64, 0.0001}, {3.63, 0.0005}, {3.28, 0.0005}, {3.27, 0.001}, {3.1, 0.005}, {2.58, 0.005}, {2.57, 0.01},
      {2.34, 0.01},   {2.33, 0.05},   {1.66, 0.05},   {1.65, 0.1},   {1.3, 0.1},    {1.29, std::nullopt}, {0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pLadder(c.z), c.p) << c.z;
}

TEST(UTestStatistic, SmallGroupsAndTies) {
  const UTestResult a = uTest({3, 1, 2}, {6, 4, 5});
  EXPECT_EQ(a.r1, 6);
  EXPECT_EQ(a.r2, 15);
  EXPECT_EQ(a.u, 9);
  EXPECT_EQ(a.ubar, 4.5);
  EXPECT_NEAR(a.z, 1.96396101212393, 1e-12);
  EXPECT_FALSE(a.large);
  EXPECT_FALSE(a.p);
  // Each group comes back ascending with its joint ranks.
  EXPECT_EQ(a.ranked1, (std::vector<std::pair<double, double>>{{1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(a.ranked2, (std::vector<std::pair<double, double>>{{4, 4}, {5, 5}, {6, 6}}));

  const UTestResult t = uTest({5, 7}, {5, 9});
  EXPECT_EQ(t.ranked1, (std::vector<std::pair<double, double>>{{5, 1.5}, {7, 3}}));
  EXPECT_EQ(t.ranked2, (std::vector<std::pair<double, double>>{{5, 1.5}, {9, 4}}));
  EXPECT_EQ(t.r1, 4.5);
}

// The fixture of expected_utest.py: 25 and 22 values without ties.
const std::vector<double> kGroup1{12.5, 3.1, 7.4, 15.2, 9.9, 4.4, 11.1, 8.3, 13.7, 6.6, 10.4, 2.2, 14.9,
                                  5.8,  16.3, 9.1, 7.9, 12.2, 3.7, 11.8, 6.1, 13.3, 8.8, 4.9, 10.9};
const std::vector<double> kGroup2{14.1, 17.6, 11.5, 19.2, 13.9, 16.8, 12.9, 18.4, 15.7, 20.3, 10.2,
                                  17.1, 14.6, 21.5, 16.1, 9.4,  18.9, 15.3, 19.8, 13.1, 22.4, 12.1};

TEST(UTestStatistic, LargeGroupsAgainstTheNormalApproximation) {
  const UTestResult r = uTest(kGroup1, kGroup2);
  EXPECT_EQ(r.r1, 385);
  EXPECT_EQ(r.u, 490);
  EXPECT_NEAR(r.z, 4.58381540164562, 1e-12);
  EXPECT_TRUE(r.large);
  EXPECT_EQ(r.p, 0.0001);
  // Swapping the groups mirrors U about its expectation; z stays.
  const UTestResult s = uTest(kGroup2, kGroup1);
  EXPECT_EQ(s.u, 60);
  EXPECT_NEAR(s.z, r.z, 1e-12);
}

TEST(UTestStatistic, TheLadderNeedsMoreThanTwentyValuesInEachGroup) {
  const std::vector<double> g21(kGroup1.begin(), kGroup1.begin() + 21), g20(kGroup2.begin(), kGroup2.begin() + 20),
      g21b(kGroup2.begin(), kGroup2.begin() + 21);
  EXPECT_FALSE(uTest(g21, g20).large);
  EXPECT_FALSE(uTest(g20, g21).large);
  EXPECT_TRUE(uTest(g21, g21b).large);
}

TEST(Permutation, TotalsAreExactSums) {
  std::mt19937_64 gen(1);
  struct Case {
    std::vector<double> g1, g2;
    double s1, s2;
  } cases[] = {
      {{1.5, 2.5}, {1, 2}, 4, 3},
      {{0.2, 0.3}, {0.1, 0.4}, 0.5, 0.5},
      {{0.4, 0.4, 0.4}, {0.1, 0.2}, 1.2, 0.3},
  };
  for (const Case& c : cases) {
    Permutation p(c.g1, c.g2, gen);
    EXPECT_DOUBLE_EQ(p.total1(), c.s1);
    EXPECT_DOUBLE_EQ(p.total2(), c.s2);
  }
}

// The share of reassignments counted larger after n steps.
double share(const std::vector<double>& g1, const std::vector<double>& g2, int n, uint64_t seed = 7) {
  std::mt19937_64 gen(seed);
  Permutation p(g1, g2, gen);
  for (int k = 0; k < n; ++k) p.step();
  EXPECT_EQ(p.done(), n);
  return static_cast<double>(p.larger()) / n;
}

TEST(Permutation, CountsTheReassignmentsWithALargerGroupOneTotal) {
  // 19 of the 20 triples of 1..6 total more than 1 + 2 + 3.
  EXPECT_NEAR(share({1, 2, 3}, {4, 5, 6}, 4000), 0.95, 0.015);
  // No triple totals more than 4 + 5 + 6.
  EXPECT_EQ(share({4, 5, 6}, {1, 2, 3}, 500), 0);
  // Equal values never total more.
  EXPECT_EQ(share({5, 5}, {5, 5, 5}, 500), 0);
  // 0.3 + 0.6 is a hair below 0.4 + 0.5: that equal total is not larger;
  // only the pairs with 0.6 and 0.4 or 0.5 are (2 of 6).
  EXPECT_NEAR(share({0.3, 0.6}, {0.4, 0.5}, 6000), 1.0 / 3, 0.02);
}

TEST(Permutation, EveryReassignmentKeepsThePooledValues) {
  // With one large value, group 1 is larger exactly when it holds it: 2 of
  // the 5 places.
  EXPECT_NEAR(share({1, 1}, {1, 1, 100}, 5000), 0.4, 0.02);
}

TEST(Permutation, RatesAndTheNumberOfReassignments) {
  EXPECT_EQ(permutationRates(0, 10), QStringLiteral("0.%(100.%)"));
  EXPECT_EQ(permutationRates(19, 20), QStringLiteral("95.%(5.%)"));
  EXPECT_EQ(permutationRates(1, 3), QStringLiteral("33.3333%(66.6667%)"));
  EXPECT_EQ(permutationRates(0, 0), QString());
  struct Case {
    double typed;
    long long count;
  } cases[] = {{2.5, 2}, {3.5, 4}, {0.4, 0}, {-7, -1}, {1000, 1000}, {1e300, 1000000000000000LL}};
  for (const Case& c : cases) EXPECT_EQ(reassignments(c.typed), c.count) << c.typed;
  EXPECT_EQ(permutationSeed(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 59))), 59u);
}

}  // namespace
}  // namespace vok
