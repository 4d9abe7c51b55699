// The spreads of every descriptive analysis for a data set and for the same
// data shifted by 1e6: the frequency distribution's and the item mean
// series' SD and SDu, the group means' SD, SDu, t and F all agree with
// expected_shifted.py to 9 significant digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "stats/descriptive/Distribution.h"
#include "stats/descriptive/GroupMeans.h"
#include "stats/descriptive/MeanSeries.h"

namespace vok::test {
namespace {

void expect9(double got, double want, const std::string& what) {
  EXPECT_NEAR(got, want, 1e-9 * std::fabs(want)) << what;
}

TEST(ShiftedData, DescriptiveSpreads) {
  struct Case {
    const char* name;
    std::vector<double> values;
    double sd, u;                   // all values
    double sd1, u1, sd2, u2, t, F;  // group 1 the first half, group 2 the rest
  };
  const Case cases[] = {
      {"decimals", {1.5, 2.25, 0.5, 0.75, 3.1, 2.7, 4.4, 1.35}, 1.22319701499799, 1.30765261332774,
       0.684653196881458, 0.790569415042095, 1.08764366867095, 1.25590272977913, 2.20685544485772, 2.52366666666667},
      {"tenths", {10.1, 10.7, 9.4, 10.3, 11.05, 9.85, 10.6}, 0.515969465953091, 0.557310719522995, 0.531245915016974,
       0.650640709864771, 0.437321392113398, 0.504975246918104, 0.884027100775877, 1.66013071895424},
      {"one large spread", {120.5, -33.25, 87.1, 4.4, 61.9}, 55.6429833851493, 62.2107466600426, 76.875,
       108.717667607432, 34.6098572984955, 42.3882452259271, 0.114749391218869, 6.57823489088713},
  };
  for (const Case& c : cases)
    for (double shift : {0.0, 1e6}) {
      const std::string what = std::string(c.name) + (shift != 0 ? " shifted" : "");
      std::vector<double> x;
      std::vector<GroupRecord> recs;
      const size_t half = c.values.size() / 2;
      for (size_t k = 0; k < c.values.size(); ++k) {
        // As a data file holds them: the shifted value's text.
        const QString text = QString::number(c.values[k] + shift, 'f', 6);
        x.push_back(text.toDouble());
        recs.push_back({text, k < half ? QStringLiteral("1") : QStringLiteral("2")});
      }

      Distribution d;
      d.values = x;
      findMinMax(d);
      classify(d);
      expect9(d.sd, c.sd, what + " distribution SD");
      expect9(d.u, c.u, what + " distribution SDu");

      const ItemStats s = itemStats(x, 0);
      expect9(s.sd, c.sd, what + " mean series SD");
      expect9(s.u, c.u, what + " mean series SDu");

      const std::optional<GroupStats> g = groupStats(recs);
      ASSERT_TRUE(g) << what;
      expect9(g->sd[1], c.sd1, what + " group 1 SD");
      expect9(g->u[1], c.u1, what + " group 1 SDu");
      expect9(g->sd[2], c.sd2, what + " group 2 SD");
      expect9(g->u[2], c.u2, what + " group 2 SDu");
      // The report's t of group 2 against group 1, and F.
      const TTestPair t = tTestPair(g->n[2], g->n[1], g->mean[2], g->mean[1], g->sd[2], g->sd[1]);
      ASSERT_TRUE(t.computed) << what;
      expect9(t.t, c.t, what + " t");
      expect9(t.F, c.F, what + " F");
    }
}

}  // namespace
}  // namespace vok::test
