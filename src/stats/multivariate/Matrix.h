#pragma once
// The matrix routines of the multivariate analyses (factor and cluster
// analysis): a square matrix of doubles, the Jacobi eigenvalues of a
// symmetric matrix and the inversion in place. One routine each, so that
// every analysis gets the same numbers.
#include <cstddef>
#include <vector>

namespace vok {

// An n x n matrix, indexed from 0, stored row by row.
class SquareMatrix {
 public:
  SquareMatrix() = default;
  explicit SquareMatrix(int n) : n_(n), a_(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0) {}
  static SquareMatrix identity(int n);
  int size() const { return n_; }
  double& operator()(int i, int j) { return a_[at(i, j)]; }
  double operator()(int i, int j) const { return a_[at(i, j)]; }

 private:
  size_t at(int i, int j) const { return static_cast<size_t>(i) * static_cast<size_t>(n_) + static_cast<size_t>(j); }
  int n_ = 0;
  std::vector<double> a_;
};

// Eigenvalues in descending order; column k of vectors is the unit vector
// of values[k].
struct EigenSystem {
  std::vector<double> values;
  SquareMatrix vectors;
};

// The Jacobi method on the symmetric matrix R, always rotating the largest
// off-diagonal element of the lower triangle (of equal magnitudes the first
// in row order), until every one is below 1E-5. R is left diagonalised.
// The values are sorted by selection, exchanging only on a strictly larger
// value, the vectors' columns with them: equal values keep their order.
// The signs of the vectors follow from these exact steps, and the users
// report them, so the order of the search and of the sort is fixed.
EigenSystem jacobiEigen(SquareMatrix& R);

// Replaces R by its inverse: Gauss-Jordan sweeps in place, the pivots taken
// in order without a search (a correlation or distance matrix needs none).
// False when a pivot is 0 or too small to divide by (a singular matrix);
// R is then spoilt.
bool invertMatrix(SquareMatrix& R);

}  // namespace vok
