// Small dense symmetric matrices of the sweep's analyses (a few dozen rows at most):
// row-major storage, the Cholesky factor and solves with it.
#pragma once

#include <cstddef>
#include <vector>

namespace kem::sweep {

struct Matrix {
  std::size_t n = 0;
  std::vector<double> a;  // n * n, row-major

  explicit Matrix(std::size_t size = 0, double fill = 0.0) : n(size), a(size * size, fill) {}
  double& operator()(std::size_t i, std::size_t j) { return a[i * n + j]; }
  double operator()(std::size_t i, std::size_t j) const { return a[i * n + j]; }
  static Matrix identity(std::size_t size);
};

// The lower triangular L with L L^T = m, or an empty matrix when m is not positive
// definite; `failed_at` then gets the first row whose pivot is not positive.
Matrix cholesky(const Matrix& m, std::size_t* failed_at = nullptr);

// x with m x = b for the symmetric positive definite m of the factor l.
std::vector<double> cholesky_solve(const Matrix& l, std::vector<double> b);

// The inverse of a lower triangular matrix.
Matrix lower_inverse(const Matrix& l);

// The correlation matrix (Pearson) of the columns.
Matrix correlation_matrix(const std::vector<std::vector<double>>& columns);

}  // namespace kem::sweep
