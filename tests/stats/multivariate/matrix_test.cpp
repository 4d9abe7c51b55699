// The matrix routines: Jacobi eigenvalues with the signs of their rotation
// and their sort, and the inversion, against numpy (expected.py).
#include <gtest/gtest.h>

#include <cmath>

#include "stats/multivariate/Matrix.h"

namespace vok::test {
namespace {

SquareMatrix fromRows(const std::vector<std::vector<double>>& rows) {
  SquareMatrix m(static_cast<int>(rows.size()));
  for (int i = 0; i < m.size(); ++i)
    for (int j = 0; j < m.size(); ++j) m(i, j) = rows[static_cast<size_t>(i)][static_cast<size_t>(j)];
  return m;
}

// The 6 x 6 correlation matrix of expected.py, made symmetric from its
// upper triangle.
SquareMatrix c6() {
  SquareMatrix m = fromRows({
      {1.0, 0.4629573287381985, -0.02676320539809684, -0.18879822736869897, -0.21634287154118428, -0.24941642099741487},
      {0, 1.0, -0.2863140908931821, 0.03104733494541796, -0.00495581426508355, -0.1149898615851173},
      {0, 0, 1.0, 0.16605738440758652, 0.17178273519681023, 0.05109686155187596},
      {0, 0, 0, 1.0, 0.30444394652267903, 0.1875289915019389},
      {0, 0, 0, 0, 1.0, 0.00413577742924786},
      {0, 0, 0, 0, 0, 1.0},
  });
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < i; ++j) m(i, j) = m(j, i);
  return m;
}

TEST(Matrix, JacobiTwoByTwoSigns) {
  // [[1, r], [r, 1]]: h = 0, so cos = sqrt(1/2) and sin = -sqrt(1/2)
  // whatever the sign of r; the vector of 1 + r is (h, h).
  const double h = std::sqrt(0.5);
  struct Case {
    double r;
    std::vector<double> values, v0, v1;
  };
  const Case cases[] = {
      {0.6, {1.6, 0.4}, {h, h}, {h, -h}},
      {-0.3, {1.3, 0.7}, {h, -h}, {h, h}},
  };
  for (const Case& c : cases) {
    SquareMatrix R = fromRows({{1, c.r}, {c.r, 1}});
    const EigenSystem e = jacobiEigen(R);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(e.values[static_cast<size_t>(k)], c.values[static_cast<size_t>(k)], 1e-15) << c.r;
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(e.vectors(i, 0), c.v0[static_cast<size_t>(i)], 1e-15) << c.r;
      EXPECT_NEAR(e.vectors(i, 1), c.v1[static_cast<size_t>(i)], 1e-15) << c.r;
    }
    EXPECT_EQ(R(0, 1), 0);
  }
}

TEST(Matrix, JacobiDiagonalSortsWithItsVectors) {
  // Nothing to rotate (below 1E-5); equal values keep their order.
  SquareMatrix R = fromRows({{1, 0, 0}, {0, 3, 0.000009}, {0, 0.000009, 1}});
  const EigenSystem e = jacobiEigen(R);
  EXPECT_EQ(e.values, (std::vector<double>{3, 1, 1}));
  const int column[3] = {1, 0, 2};  // which unit vector each column is
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.vectors(i, k), i == column[k] ? 1 : 0) << i << " " << k;
  SquareMatrix one = fromRows({{0.7}});
  EXPECT_EQ(jacobiEigen(one).values, std::vector<double>{0.7});
}

TEST(Matrix, JacobiAgainstNumpy) {
  SquareMatrix R = c6();
  const EigenSystem e = jacobiEigen(R);
  const double values[6] = {1.8320029632568304, 1.2257588289268357, 1.0505938937152308,
                            0.889591302804958,  0.6255591848940117, 0.37649382640213314};
  const double vectors[6][6] = {
      {0.5422976178547957, 0.45397947432086894, -0.34333975480695134, -0.379875643147671, -0.35526701791212567, -0.3337867358964892},
      {-0.2578922605809188, -0.5643811926253081, -0.05710749290665865, -0.5608184393738016, -0.5386784178627301, 0.08374022799380201},
      {-0.25196433879040164, 0.25428544115421364, -0.6734704953222245, 0.17060701818482873, -0.1582025943538321, 0.6034530328129596},
      {0.42669134355708027, 0.09369840632504091, 0.5242837366658983, 0.15949171077056276, -0.4363518675070656, 0.5643058668592942},
      {-0.10533943419040392, -0.1406020568814563, -0.09764058356777056, 0.6756135682290125, -0.5624716938296628, -0.43217228244179096},
      {0.618673539532193, -0.6181966442613875, -0.37534906268917767, 0.17372138546506033, 0.2276081910123939, 0.11047367677953138},
  };
  // The rotations stop below 1E-5, so the values agree to about 1E-10 and
  // the vectors (up to sign) to about 1E-5.
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(e.values[static_cast<size_t>(k)], values[k], 1e-9) << k;
    const double sign = e.vectors(0, k) * vectors[k][0] < 0 ? -1 : 1;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(sign * e.vectors(i, k), vectors[k][i], 2e-5) << i << " " << k;
  }
}

TEST(Matrix, InvertAgainstNumpyAndSingular) {
  SquareMatrix R = c6();
  const SquareMatrix R0 = R;
  ASSERT_TRUE(invertMatrix(R));
  const double smc[6] = {0.3396074224518104,  0.3290597282050842,  0.16469204816917615,
                         0.16770032314762007, 0.15741803614638072, 0.09264438473034708};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(1 - 1 / R(i, i), smc[i], 1e-13) << i;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double s = 0;
      for (int k = 0; k < 6; ++k) s += R0(i, k) * R(k, j);
      EXPECT_NEAR(s, i == j ? 1 : 0, 1e-13) << i << " " << j;
    }
  // Two identical items, and a correlation matrix of rank 1.
  const std::vector<std::vector<std::vector<double>>> singular = {
      {{1, 0.5, 1}, {0.5, 1, 0.5}, {1, 0.5, 1}},
      {{1, -1}, {-1, 1}},
      {{0, 0.2}, {0.2, 1}},
  };
  for (const auto& rows : singular) {
    SquareMatrix S = fromRows(rows);
    EXPECT_FALSE(invertMatrix(S)) << rows.size();
  }
}

}  // namespace
}  // namespace vok::test
