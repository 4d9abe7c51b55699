// Pearson's r and Spearman's Rs of pairs and of the same pairs shifted by
// 1e6: both agree with expected_shifted.py to 9 significant digits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "stats/correlation/Pearson.h"
#include "stats/correlation/Spearman.h"

namespace vok::test {
namespace {

TEST(ShiftedData, Correlations) {
  struct Case {
    const char* name;
    std::vector<double> x, y;
    double r, rs;
  };
  const Case cases[] = {
      {"decimals",
       {1.5, 2.25, 0.5, 0.75, 3.1, 2.7, 4.4, 1.35},
       {2.2, 3.05, 1.1, 2.4, 2.9, 3.3, 5.15, 1.2},
       0.899489599928129,
       0.857142857142857},
      {"tenths, ties",
       {10.1, 10.7, 9.4, 10.3, 11.05, 9.85, 10.6, 10.3},
       {5.5, 6.1, 4.9, 6.1, 6.6, 5.2, 5.8, 5.9},
       0.943064739744254,
       0.897590361445783},
      {"against", {120.5, -33.25, 87.1, 4.4, 61.9}, {-1.75, 3.5, -0.9, 2.05, -0.15}, -0.996818070647594, -1},
  };
  for (const Case& c : cases)
    for (double shift : {0.0, 1e6}) {
      const std::string what = std::string(c.name) + (shift != 0 ? " shifted" : "");
      // As a data file holds them: the shifted values' texts.
      auto shifted = [shift](const std::vector<double>& v) {
        std::vector<double> out;
        for (double e : v) out.push_back(QString::number(e + shift, 'f', 6).toDouble());
        return out;
      };
      const std::vector<double> x = shifted(c.x), y = shifted(c.y);
      const PearsonPair p = pearsonPair(x, y);
      ASSERT_TRUE(p.ok) << what;
      EXPECT_NEAR(p.r, c.r, 1e-9 * std::fabs(c.r)) << what;
      const SpearmanPair s = spearmanPair(x, y, false);
      ASSERT_TRUE(s.refusal.isEmpty()) << what;
      EXPECT_NEAR(s.rs1, c.rs, 1e-9) << what;
    }
}

}  // namespace
}  // namespace vok::test
