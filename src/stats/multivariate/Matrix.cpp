#include "stats/multivariate/Matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vok {

SquareMatrix SquareMatrix::identity(int n) {
  SquareMatrix m(n);
  for (int i = 0; i < n; ++i) m(i, i) = 1;
  return m;
}

EigenSystem jacobiEigen(SquareMatrix& R) {
  const int n = R.size();
  EigenSystem out;
  out.vectors = SquareMatrix::identity(n);
  SquareMatrix& V = out.vectors;
  // The largest magnitude of each row's lower part, kept up to date, makes
  // the search O(n) per rotation; it picks the same element as a search of
  // the whole triangle (row by row, the first of equal ones in each row).
  std::vector<double> rowMax(static_cast<size_t>(n), -1.0);
  std::vector<int> rowArg(static_cast<size_t>(n), -1);
  const auto scanRow = [&](int i) {
    double m = -1.0;
    int arg = -1;
    for (int j = 0; j < i; ++j)
      if (std::fabs(R(i, j)) > m) {
        m = std::fabs(R(i, j));
        arg = j;
      }
    rowMax[static_cast<size_t>(i)] = m;
    rowArg[static_cast<size_t>(i)] = arg;
  };
  for (int i = 1; i < n; ++i) scanRow(i);
  for (;;) {
    double amax = -1E35;
    int P = -1, Q = -1;
    for (int i = 1; i < n; ++i)
      if (rowMax[static_cast<size_t>(i)] > amax) {
        amax = rowMax[static_cast<size_t>(i)];
        P = i;
        Q = rowArg[static_cast<size_t>(i)];
      }
    if (amax < 1E-5) break;
    const double a = R(P, P), b = R(Q, Q), c = R(P, Q);
    const double m = (a + b) / 2, h = (a - b) / 2;
    const double r = std::sqrt(h * h + c * c);
    const double c0 = std::fabs(h) / r;
    const double s0 = h == 0 ? -1.0 : -(h > 0 ? 1.0 : -1.0) * c / r;
    const double cs = std::sqrt((1 + c0) / 2), sn = s0 / (2 * cs);
    for (int i = 0; i < n; ++i) {
      const double x = R(i, P), y = R(i, Q);
      R(i, P) = cs * x - sn * y;
      R(P, i) = R(i, P);
      R(i, Q) = sn * x + cs * y;
      R(Q, i) = R(i, Q);
      const double vx = V(i, P), vy = V(i, Q);
      V(i, P) = cs * vx - sn * vy;
      V(i, Q) = sn * vx + cs * vy;
    }
    const double t = c0 * h - s0 * c;
    R(P, P) = m + t;
    R(Q, Q) = m - t;
    R(P, Q) = R(Q, P) = 0;
    // Rows P and Q changed whole; every other row changed in its columns P
    // and Q only.
    for (int i = 1; i < n; ++i) {
      if (i == P || i == Q) {
        scanRow(i);
        continue;
      }
      const auto k = static_cast<size_t>(i);
      const int arg = rowArg[k];
      if ((arg == P || arg == Q) && i > arg) {
        scanRow(i);
        continue;
      }
      for (int j : {Q, P}) {
        if (j >= i) continue;
        const double v = std::fabs(R(i, j));
        if (v > rowMax[k] || (v == rowMax[k] && j < rowArg[k])) {
          rowMax[k] = v;
          rowArg[k] = j;
        }
      }
    }
  }
  out.values.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.values[static_cast<size_t>(i)] = R(i, i);
  std::vector<double>& e = out.values;
  for (int i = 0; i + 1 < n; ++i) {
    int k = i;
    for (int j = i + 1; j < n; ++j)
      if (e[static_cast<size_t>(k)] < e[static_cast<size_t>(j)]) k = j;
    if (k != i) {
      std::swap(e[static_cast<size_t>(k)], e[static_cast<size_t>(i)]);
      for (int r = 0; r < n; ++r) std::swap(V(r, k), V(r, i));
    }
  }
  return out;
}

bool invertMatrix(SquareMatrix& R) {
  const int n = R.size();
  // A pivot this much smaller than its diagonal element was is rounding
  // noise of an exact 0: the matrix is singular.
  constexpr double kSingular = 1e-12;
  std::vector<double> diag(static_cast<size_t>(n));
  for (int q = 0; q < n; ++q) diag[static_cast<size_t>(q)] = std::fabs(R(q, q));
  for (int q = 0; q < n; ++q) {
    const double pivot = R(q, q);
    if (!std::isfinite(pivot) || std::fabs(pivot) <= kSingular * diag[static_cast<size_t>(q)] || pivot == 0)
      return false;
    const double d = 1 / pivot;
    for (int i = 0; i < n; ++i) {
      if (i == q) continue;
      const double f = R(i, q) * d;
      if (f == 0) continue;
      for (int j = 0; j < n; ++j)
        if (j != q) R(i, j) -= f * R(q, j);
    }
    for (int j = 0; j < n; ++j) {
      R(q, j) *= d;
      R(j, q) = -R(j, q) * d;
    }
    R(q, q) = d;
  }
  return true;
}

}  // namespace vok
