#include "sweep/rank_regression.h"

#include <algorithm>
#include <cmath>

#include "sweep/random.h"
#include "sweep/small_matrix.h"
#include "sweep/statistics.h"

namespace kem::sweep {
namespace {

bool varies(const std::vector<double>& x) {
  for (double v : x)
    if (v != x.front()) return true;
  return false;
}

// From the correlation matrix c of (x_1 .. x_k, y).
RankRegression fit(const Matrix& c, std::size_t k) {
  RankRegression r;
  r.srrc.resize(k);
  r.prcc.resize(k);
  Matrix cxx(k);
  std::vector<double> cxy(k);
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 0; j < k; ++j) cxx(i, j) = c(i, j);
    cxy[i] = c(i, k);
  }
  const Matrix l = cholesky(cxx);
  if (l.n == 0 && k > 0) return r;
  const std::vector<double> beta = cholesky_solve(l, cxy);
  double r2 = 0.0;
  for (std::size_t i = 0; i < k; ++i) {
    r.srrc[i] = beta[i];
    r2 += beta[i] * cxy[i];
  }
  r.r2 = std::clamp(r2, 0.0, 1.0);
  // PRCC_j = -P_jy / sqrt(P_jj P_yy) with P the inverse of the whole matrix.
  const Matrix full = cholesky(c);
  if (full.n == 0) return r;
  const Matrix inv = lower_inverse(full);  // P = inv^T inv
  const auto p = [&](std::size_t i, std::size_t j) {
    double s = 0.0;
    for (std::size_t m = std::max(i, j); m <= k; ++m) s += inv(m, i) * inv(m, j);
    return s;
  };
  const double pyy = p(k, k);
  for (std::size_t j = 0; j < k; ++j)
    r.prcc[j] = std::clamp(-p(j, k) / std::sqrt(p(j, j) * pyy), -1.0, 1.0);
  return r;
}

}  // namespace

RankRegression rank_regression(const std::vector<std::vector<double>>& input_ranks,
                               const std::vector<double>& output_ranks) {
  const std::size_t k = input_ranks.size();
  RankRegression none;
  none.srrc.resize(k);
  none.prcc.resize(k);
  if (output_ranks.size() < k + 2 || !varies(output_ranks)) return none;
  for (const auto& x : input_ranks)
    if (!varies(x)) return none;
  std::vector<std::vector<double>> columns = input_ranks;
  columns.push_back(output_ranks);
  return fit(correlation_matrix(columns), k);
}

double prcc_degrees_of_freedom(int n, int k) {
  return static_cast<double>(n) - 2.0 - static_cast<double>(k - 1);
}

std::vector<RankIntervals> bootstrap_rank_intervals(const std::vector<std::vector<double>>& inputs,
                                                    const std::vector<std::vector<double>>& outputs,
                                                    int replicates, double level,
                                                    std::uint64_t seed) {
  const std::size_t k = inputs.size();
  const std::size_t m = outputs.size();
  std::vector<RankIntervals> result(m);
  for (auto& r : result) {
    r.prcc.resize(k);
    r.srrc.resize(k);
  }
  if (m == 0 || replicates < 1) return result;
  const std::size_t n = outputs.front().size();
  if (n < k + 2) return result;
  // [output][input] -> the replicates' values
  std::vector<std::vector<std::vector<double>>> prcc(m, std::vector<std::vector<double>>(k));
  std::vector<std::vector<std::vector<double>>> srrc(m, std::vector<std::vector<double>>(k));
  Xoshiro256 rng(seed);
  std::vector<std::size_t> pick(n);
  std::vector<double> column(n);
  for (int b = 0; b < replicates; ++b) {
    for (std::size_t i = 0; i < n; ++i) pick[i] = static_cast<std::size_t>(rng.below(n));
    std::vector<std::vector<double>> columns;
    columns.reserve(k + 1);
    bool ok = true;
    for (const auto& x : inputs) {
      for (std::size_t i = 0; i < n; ++i) column[i] = x[pick[i]];
      columns.push_back(ranks(column));
      ok = ok && varies(columns.back());
    }
    if (!ok) continue;
    columns.emplace_back();
    for (std::size_t o = 0; o < m; ++o) {
      for (std::size_t i = 0; i < n; ++i) column[i] = outputs[o][pick[i]];
      columns.back() = ranks(column);
      if (!varies(columns.back())) continue;
      const RankRegression r = fit(correlation_matrix(columns), k);
      for (std::size_t j = 0; j < k; ++j) {
        if (r.prcc[j]) prcc[o][j].push_back(*r.prcc[j]);
        if (r.srrc[j]) srrc[o][j].push_back(*r.srrc[j]);
      }
    }
  }
  const double tail = (1.0 - level) / 2.0;
  const auto interval = [&](const std::vector<double>& values) -> std::optional<Interval> {
    if (values.size() * 10 < static_cast<std::size_t>(replicates) * 9) return std::nullopt;
    return Interval{percentile(values, tail), percentile(values, 1.0 - tail)};
  };
  for (std::size_t o = 0; o < m; ++o)
    for (std::size_t j = 0; j < k; ++j) {
      result[o].prcc[j] = interval(prcc[o][j]);
      result[o].srrc[j] = interval(srrc[o][j]);
    }
  return result;
}

}  // namespace kem::sweep
