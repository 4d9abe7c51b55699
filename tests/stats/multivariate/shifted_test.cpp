// The factor analysis' covariances and correlations and the cluster
// analysis' covariances and standardised and Mahalanobis distances, for a
// data set and for the same data shifted by 1e6: both agree with
// expected_shifted.py to 9 significant digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "stats/multivariate/Cluster.h"
#include "stats/multivariate/FactorAnalysis.h"

namespace vok::test {
namespace {

// got within 9 significant digits of want; scale is the largest of its kind,
// below which a figure near 0 is held to that figure's digits.
void expect9(double got, double want, double scale, const std::string& what) {
  EXPECT_NEAR(got, want, 1e-9 * std::max(std::fabs(want), 1e-3 * scale)) << what;
}

void expectAll(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  double scale = 0;
  for (double w : want) scale = std::max(scale, std::fabs(w));
  for (size_t k = 0; k < got.size(); ++k) expect9(got[k], want[k], scale, what + " " + std::to_string(k));
}

// The matrix above its diagonal, row by row; with the diagonal too.
std::vector<double> upper(const SquareMatrix& m, bool diagonal) {
  std::vector<double> out;
  for (int i = 0; i < m.size(); ++i)
    for (int j = diagonal ? i : i + 1; j < m.size(); ++j) out.push_back(m(i, j));
  return out;
}

TEST(ShiftedData, CovariancesAndDistances) {
  struct Case {
    const char* name;
    ObjectTable rows;
    std::vector<double> cov, r, standardised, mahalanobis;
  };
  const Case cases[] = {
      {"decimals",
       {{1.5, 2.2, 10.1}, {2.25, 3.05, 10.7}, {0.5, 1.1, 9.4}, {0.75, 2.4, 10.3}, {3.1, 2.9, 11.05}, {2.7, 3.3, 9.85}},
       {1.117, 0.7005, 0.396, 0.632416666666667, 0.295333333333333, 0.349666666666667},
       {0.833450669283576, 0.633638391201027, 0.628034782604328},
       {2.67557598445219, 4.20988531146446, 0.681225122152246, 5.64768836985175, 3.38120463079745, 13.5875432297383,
        3.13997493847062, 1.03273330531003, 2.34636999221294, 5.04473418288636, 18.961116090816, 12.5653401266609,
        6.94803048163925, 5.26413183302854, 4.51444640051895},
       {1.54531218663676, 2.32151176627288, 3.29385648042882, 3.82229023150906, 4.83357441964139, 7.63205001953523,
        2.47072627312791, 3.29619211631761, 5.25837964330981, 8.26062648670361, 8.58628588394169, 9.23509705002908,
        9.9735854678163, 9.65283734199464, 9.81767463273519}},
      {"wide and narrow",
       {{120.5, 5.5, -1.75}, {-33.25, 6.1, 3.5}, {87.1, 4.9, -0.9}, {4.4, 6.15, 2.05}, {61.9, 6.6, -0.15}},
       {3870.177, -21.371875, -134.565625, 0.435, 0.71125, 4.70875},
       {-0.520873884174718, -0.996818070647595, 0.496963890921255},
       {12.7890560274204, 1.26926917039288, 7.52073634667046, 4.21256548129164, 11.1643355298231, 0.818524416840981,
        5.74332429190069, 7.20728662704895, 6.92722213449283, 2.34767997411809},
       {6.85065981469143, 7.9260105829676, 5.5657538317439, 7.62634755938363, 7.3598993759623, 1.07110233529487,
        7.78766181417615, 4.64298068512306, 7.88490183123422, 3.284682169424}},
  };
  for (const Case& c : cases)
    for (double shift : {0.0, 1e6}) {
      const std::string what = std::string(c.name) + (shift != 0 ? " shifted" : "");
      // As a data file holds them: the shifted values' texts. The factor
      // analysis takes the same values variable by variable.
      ObjectTable x;
      std::vector<std::vector<double>> byVariable(c.rows[0].size());
      for (const auto& row : c.rows) {
        auto& o = x.emplace_back();
        for (size_t v = 0; v < row.size(); ++v) {
          o.push_back(QString::number(row[v] + shift, 'f', 6).toDouble());
          byVariable[v].push_back(o.back());
        }
      }

      const FactorStats s = calcStats(byVariable);
      expectAll(upper(s.cov, true), c.cov, what + " factor analysis covariance");
      expectAll(upper(s.R, false), c.r, what + " factor analysis correlation");
      expectAll(upper(covariances(x), true), c.cov, what + " cluster covariance");

      const DistanceResult st = stYuk(x);
      ASSERT_TRUE(st.ok()) << what;
      expectAll(upper(st.d, false), c.standardised, what + " standardised distance");
      const DistanceResult ma = maha(x);
      ASSERT_TRUE(ma.ok()) << what;
      expectAll(upper(ma.d, false), c.mahalanobis, what + " Mahalanobis distance");
    }
}

}  // namespace
}  // namespace vok::test
