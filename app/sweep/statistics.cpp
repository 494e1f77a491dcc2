/*
 * Computes means, interpolated percentiles, tied ranks and partial rank correlations. For the
 * correlations, inputs and outputs are replaced by their ranks; for each input, a basis of the
 * constant column and the other inputs' ranks is built, and both the input and the output are
 * projected off it. What remains of the two is compared by the cosine of their angle. No mean has
 * to be subtracted there, because the constant column is part of the basis.
 */
#include "sweep/statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kem::sweep {
namespace {

using Column = std::vector<double>;

double dot(const Column& x, const Column& y) {
  double sum = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) sum += x[i] * y[i];
  return sum;
}

// Relative size below which a residual counts as none: the column is explained by the
// ones before it.
constexpr double kNegligible = 1e-9;

// An orthonormal basis of the constant column and the given columns (modified
// Gram-Schmidt; columns the basis already spans are dropped).
std::vector<Column> orthonormal_basis(const std::vector<const Column*>& columns, std::size_t n) {
  std::vector<Column> basis;
  // The constant column scaled to unit length; n must be positive, which the n >= k + 2 test in
  // partial_rank_correlations ensures.
  basis.emplace_back(n, 1.0 / std::sqrt(static_cast<double>(n)));
  for (const Column* column : columns) {
    Column v = *column;
    const double size = std::sqrt(dot(v, v));
    for (const Column& q : basis) {
      // Taken from the already reduced v, not from the original column, which keeps rounding
      // errors from piling up across the basis.
      const double along = dot(q, v);
      for (std::size_t i = 0; i < n; ++i) v[i] -= along * q[i];
    }
    const double rest = std::sqrt(dot(v, v));
    // Scaling a remainder this small would turn rounding noise into a direction of its own. The
    // second of two identical columns ends here, as does a column of zeros.
    if (rest <= kNegligible * size) continue;
    for (double& x : v) x /= rest;
    basis.push_back(std::move(v));
  }
  return basis;
}

// The residual of v after its projection on the basis, and whether any is left.
bool residual(const std::vector<Column>& basis, Column& v) {
  const double size = std::sqrt(dot(v, v));
  for (const Column& q : basis) {
    const double along = dot(q, v);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] -= along * q[i];
  }
  // v has been overwritten with its residual whichever answer is returned.
  return std::sqrt(dot(v, v)) > kNegligible * size && size > 0.0;
}

}  // namespace

double mean(std::span<const double> values) {
  if (values.empty()) return std::nan("");
  double sum = 0.0;
  for (double x : values) sum += x;
  return sum / static_cast<double>(values.size());
}

double percentile(std::span<const double> values, double p) {
  if (values.empty()) return std::nan("");
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  // With four values and p = 0.5, h is 1.5: halfway between the second and third smallest.
  const double h = static_cast<double>(sorted.size() - 1) * p;
  const double low = std::floor(h);
  const auto i = static_cast<std::size_t>(low);
  // At p = 1, or with a single value, there is no upper neighbour to interpolate towards.
  if (i + 1 >= sorted.size()) return sorted.back();
  return sorted[i] + (h - low) * (sorted[i + 1] - sorted[i]);
}

std::vector<double> ranks(std::span<const double> values) {
  const std::size_t n = values.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t l, std::size_t r) { return values[l] < values[r]; });
  std::vector<double> rank(n);
  for (std::size_t first = 0; first < n;) {
    std::size_t last = first;
    while (last + 1 < n && values[order[last + 1]] == values[order[first]]) ++last;
    // Positions count from 0 and ranks from 1. For 5, 7, 7, 9 the tie covers positions 1 and 2, so
    // both sevens get 1.5 + 1 = 2.5.
    const double shared = (static_cast<double>(first + last) / 2.0) + 1.0;
    for (std::size_t i = first; i <= last; ++i) rank[order[i]] = shared;
    first = last + 1;
  }
  return rank;
}

std::vector<std::vector<std::optional<double>>> partial_rank_correlations(
    const std::vector<std::vector<double>>& inputs,
    const std::vector<std::vector<double>>& outputs) {
  const std::size_t k = inputs.size();
  std::vector<std::vector<std::optional<double>>> result(outputs.size(),
                                                         std::vector<std::optional<double>>(k));
  if (outputs.empty()) return result;
  // The length of the first output stands for all: every input and output must hold this many
  // values.
  const std::size_t n = outputs.front().size();
  if (n < k + 2) return result;
  std::vector<Column> input_ranks;
  input_ranks.reserve(k);
  for (const auto& x : inputs) input_ranks.push_back(ranks(x));
  std::vector<Column> output_ranks;
  output_ranks.reserve(outputs.size());
  for (const auto& y : outputs) output_ranks.push_back(ranks(y));
  for (std::size_t j = 0; j < k; ++j) {
    // The fit on the other inputs is the same for every output.
    std::vector<const Column*> others;
    for (std::size_t m = 0; m < k; ++m)
      if (m != j) others.push_back(&input_ranks[m]);
    const std::vector<Column> basis = orthonormal_basis(others, n);
    Column rx = input_ranks[j];
    // The other inputs determine this one, or it does not vary; its entry stays nullopt for every
    // output.
    if (!residual(basis, rx)) continue;
    for (std::size_t o = 0; o < outputs.size(); ++o) {
      Column ry = output_ranks[o];
      if (!residual(basis, ry)) continue;
      // Rounding can carry the quotient slightly past 1 in size.
      result[o][j] = std::clamp(dot(rx, ry) / std::sqrt(dot(rx, rx) * dot(ry, ry)), -1.0, 1.0);
    }
  }
  return result;
}

}  // namespace kem::sweep
