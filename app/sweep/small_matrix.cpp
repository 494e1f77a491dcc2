/*
 * Small dense linear algebra for correlation matrices. cholesky() yields a lower factor that
 * cholesky_solve() and lower_inverse() take as input; both divide by its diagonal, so callers must
 * first check that the factor is not empty.
 */
#include "sweep/small_matrix.h"

#include <cmath>

namespace kem::sweep {

Matrix Matrix::identity(std::size_t size) {
  Matrix m(size);
  for (std::size_t i = 0; i < size; ++i) m(i, i) = 1.0;
  return m;
}

// Column by column, reading just the lower triangle of m. The matrix (1, 0.6; 0.6, 1) gives the
// rows (1) and (0.6, 0.8). On failure failed_at receives the column whose pivot broke down; on
// success it is left untouched.
Matrix cholesky(const Matrix& m, std::size_t* failed_at) {
  Matrix l(m.n);
  for (std::size_t j = 0; j < m.n; ++j) {
    // Two identical columns of correlation 1 leave 1 - 1 = 0 here and fail. The negated comparison
    // below also rejects NaN.
    double d = m(j, j);
    for (std::size_t k = 0; k < j; ++k) d -= l(j, k) * l(j, k);
    // A pivot this small relative to the diagonal leaves the matrix singular in effect.
    if (!(d > 1e-12 * std::fabs(m(j, j)))) {
      if (failed_at) *failed_at = j;
      return Matrix();
    }
    l(j, j) = std::sqrt(d);
    for (std::size_t i = j + 1; i < m.n; ++i) {
      double s = m(i, j);
      for (std::size_t k = 0; k < j; ++k) s -= l(i, k) * l(j, k);
      l(i, j) = s / l(j, j);
    }
  }
  return l;
}

// Forward substitution with l, then backward with its transpose, both in the by-value copy b. The
// factor above and b = (0.6, 1) give (0.6, 0.8) and then (0, 1).
std::vector<double> cholesky_solve(const Matrix& l, std::vector<double> b) {
  const std::size_t n = l.n;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < i; ++k) b[i] -= l(i, k) * b[k];
    b[i] /= l(i, i);
  }
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t k = i + 1; k < n; ++k) b[i] -= l(k, i) * b[k];
    b[i] /= l(i, i);
  }
  return b;
}

Matrix lower_inverse(const Matrix& l) {
  const std::size_t n = l.n;
  Matrix inv(n);
  for (std::size_t c = 0; c < n; ++c) {
    inv(c, c) = 1.0 / l(c, c);
    for (std::size_t i = c + 1; i < n; ++i) {
      double s = 0.0;
      // Starts at c because the inverse is lower triangular too.
      for (std::size_t k = c; k < i; ++k) s -= l(i, k) * inv(k, c);
      inv(i, c) = s / l(i, i);
    }
  }
  return inv;
}

Matrix correlation_matrix(const std::vector<std::vector<double>>& columns) {
  const std::size_t k = columns.size();
  Matrix c(k);
  if (k == 0) return c;
  // The first column sets the length; the others must match it.
  const std::size_t n = columns.front().size();
  std::vector<std::vector<double>> centred(k);
  for (std::size_t j = 0; j < k; ++j) {
    double sum = 0.0;
    for (double x : columns[j]) sum += x;
    const double m = sum / static_cast<double>(n);
    centred[j].reserve(n);
    for (double x : columns[j]) centred[j].push_back(x - m);
  }
  std::vector<double> size(k);
  for (std::size_t j = 0; j < k; ++j) {
    double s = 0.0;
    for (double x : centred[j]) s += x * x;
    size[j] = std::sqrt(s);
  }
  for (std::size_t i = 0; i < k; ++i) {
    c(i, i) = 1.0;
    for (std::size_t j = i + 1; j < k; ++j) {
      double s = 0.0;
      for (std::size_t r = 0; r < n; ++r) s += centred[i][r] * centred[j][r];
      // A column without variation has size 0 and gets correlation 0 instead of a division by
      // zero.
      const double v = size[i] > 0.0 && size[j] > 0.0 ? s / (size[i] * size[j]) : 0.0;
      c(i, j) = v;
      c(j, i) = v;
    }
  }
  return c;
}

}  // namespace kem::sweep
