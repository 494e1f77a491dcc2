#include "sweep/iman_conover.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "sweep/normal.h"
#include "sweep/statistics.h"

namespace kem::sweep {
namespace {

// The order that sorts x ascending (ties in index order).
std::vector<std::size_t> ascending(const std::vector<double>& x) {
  std::vector<std::size_t> order(x.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t l, std::size_t r) { return x[l] < x[r]; });
  return order;
}

}  // namespace

Matrix rank_correlation(const std::vector<std::vector<double>>& columns) {
  std::vector<std::vector<double>> r;
  r.reserve(columns.size());
  for (const auto& c : columns) r.push_back(ranks(c));
  return correlation_matrix(r);
}

void iman_conover(LatinHypercube& points, const Matrix& target, Xoshiro256& rng) {
  const auto n = static_cast<std::size_t>(points.samples);
  const auto k = static_cast<std::size_t>(points.inputs);
  if (n < 2 || k < 2) return;
  std::vector<double> scores(n);
  for (std::size_t i = 0; i < n; ++i)
    scores[i] = normal_quantile(static_cast<double>(i + 1) / static_cast<double>(n + 1));
  std::vector<std::vector<double>> m(k, scores);
  for (auto& column : m)
    for (std::size_t i = n; i > 1; --i) std::swap(column[i - 1], column[rng.below(i)]);

  // The scores are normal: their rank correlation is (6 / pi) asin(r / 2) for a linear
  // correlation r, so the target's ranks ask for r = 2 sin(pi rho / 6). Should that matrix
  // not be positive definite (the target itself is), the target is imposed as it stands.
  Matrix linear = target;
  for (std::size_t i = 0; i < k; ++i)
    for (std::size_t j = 0; j < k; ++j)
      if (i != j) linear(i, j) = 2.0 * std::sin(std::numbers::pi * target(i, j) / 6.0);
  Matrix p = cholesky(linear);
  if (p.n == 0) p = cholesky(target);
  // The shuffled scores' own correlation E = Q Q^T; with too few samples to factor it,
  // only the target is imposed.
  const Matrix q = cholesky(correlation_matrix(m));
  const Matrix q_inv = q.n == 0 ? Matrix::identity(k) : lower_inverse(q);
  Matrix t(k);  // P Q^-1
  for (std::size_t i = 0; i < k; ++i)
    for (std::size_t j = 0; j < k; ++j) {
      double s = 0.0;
      for (std::size_t l = 0; l < k; ++l) s += p(i, l) * q_inv(l, j);
      t(i, j) = s;
    }
  std::vector<std::vector<double>> wanted(k, std::vector<double>(n));
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t i = 0; i < k; ++i) {
      double s = 0.0;
      for (std::size_t l = 0; l < k; ++l) s += t(i, l) * m[l][r];
      wanted[i][r] = s;
    }

  // Each input's samples, in ascending order, go to the rows in the order of the wanted
  // column: the row with the r-th smallest wanted value takes the r-th smallest sample.
  for (std::size_t j = 0; j < k; ++j) {
    std::vector<double> u(n);
    for (std::size_t r = 0; r < n; ++r) u[r] = points.u[r * k + j];
    const std::vector<std::size_t> by_value = ascending(u);
    const std::vector<std::size_t> by_wanted = ascending(wanted[j]);
    std::vector<int> stratum(n);
    std::vector<double> point(n);
    for (std::size_t r = 0; r < n; ++r) {
      stratum[by_wanted[r]] = points.stratum[by_value[r] * k + j];
      point[by_wanted[r]] = u[by_value[r]];
    }
    for (std::size_t r = 0; r < n; ++r) {
      points.stratum[r * k + j] = stratum[r];
      points.u[r * k + j] = point[r];
    }
  }
}

}  // namespace kem::sweep
