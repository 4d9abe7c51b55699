// The two-sided t probability against scipy (expected_t.py beside this
// file): the series with 2/pi in full, the edges of its arguments, and the
// larger degrees of freedom past the series.
#include <gtest/gtest.h>

#include <cmath>

#include "stats/Probability.h"

namespace vok::test {
namespace {

TEST(TProbability, AgainstScipy) {
  struct Case {
    long long df;
    double t, p;
  };
  const Case cases[] = {
      {1, 0, 1},
      {1, 1, 0.5},
      {2, 0.5, 0.666666666667},
      {2, 2, 0.183503419072},
      {3, 2, 0.139325968559},
      {4, 2, 0.116116523517},
      {5, 2.5, 0.0544900993424},
      {10, 2, 0.0733880347707},
      {30, 3, 0.00538996406565},
      {1000, 1.96, 0.0502731849557},
      {1, 1e6, 6.36619772367e-07},
      {32767, 1.0, 0.317317892392},
      {32768, 2.0, 0.0455085023835},
      {40000, 2.0, 0.0455070128473},
  };
  for (const Case& c : cases) {
    double t = c.t;
    EXPECT_NEAR(prbT(t, c.df), c.p, c.p * 1e-10 + 1e-12) << c.df << " " << c.t;
  }
}

TEST(TProbability, Arguments) {
  // No degrees of freedom: 0, and t stays as it was.
  for (long long df : {0LL, -3LL}) {
    double t = -2;
    EXPECT_EQ(prbT(t, df), 0);
    EXPECT_EQ(t, -2);
  }
  // A negative t gives the probability of its absolute value, which the
  // caller's variable then holds.
  double neg = -2, pos = 2;
  EXPECT_EQ(prbT(neg, 5), prbT(pos, 5));
  EXPECT_EQ(neg, 2);
  // The even series cancels to about 0 at a huge t: never below it.
  double huge = 1e8;
  EXPECT_EQ(prbT(huge, 4), 0);
  double inf = -INFINITY;
  EXPECT_EQ(prbT(inf, 3), 0);
  double nan = NAN;
  EXPECT_TRUE(std::isnan(prbT(nan, 3)));
}

}  // namespace
}  // namespace vok::test
