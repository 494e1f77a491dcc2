/*
 * Turns columns of ranks into standardised coefficients, R^2 and partial correlations, and puts
 * bootstrap intervals around the coefficients. Both public paths end in fit(), which sees a
 * correlation matrix with the output in its last row and column: rank_regression() builds that
 * matrix from ranks it is given, bootstrap_rank_intervals() from ranks it forms again for each
 * resample. Raw columns are sorted once, and each replicate then works from draw counts alone.
 * Threads share the sorted columns read-only and write to separate slots, which are read after the
 * threads have joined.
 */
#include "sweep/rank_regression.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <thread>

#include "sweep/random.h"
#include "sweep/small_matrix.h"
#include "sweep/statistics.h"

namespace kem::sweep {
namespace {

// False for an empty column too: the loop body, and with it front(), is then not reached.
bool varies(const std::vector<double>& x) {
  for (double v : x)
    if (v != x.front()) return true;
  return false;
}

// From the correlation matrix c of (x_1 .. x_k, y).
RankRegression fit(const Matrix& c, std::size_t k) {
  // Every coefficient starts as nullopt, so an early return below leaves undefined what has not
  // been computed yet.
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
  // cholesky() reports a singular matrix by an empty one. With k = 0 an empty factor is the proper
  // result, hence the second condition.
  if (l.n == 0 && k > 0) return r;
  const std::vector<double> beta = cholesky_solve(l, cxy);
  // For standardised variables R^2 is the dot product of the coefficients and the input-output
  // correlations; the clamp below removes rounding that strays outside 0..1.
  double r2 = 0.0;
  for (std::size_t i = 0; i < k; ++i) {
    r.srrc[i] = beta[i];
    r2 += beta[i] * cxy[i];
  }
  r.r2 = std::clamp(r2, 0.0, 1.0);
  // PRCC_j = -P_jy / sqrt(P_jj P_yy) with P the inverse of the whole matrix.
  const Matrix full = cholesky(c);
  // The inputs alone could be factored but not with the output added, so SRRC and R^2 stand while
  // the PRCC stay nullopt.
  if (full.n == 0) return r;
  const Matrix inv = lower_inverse(full);  // P = inv^T inv
  // One entry of P without forming all of it. inv is lower triangular, so terms before max(i, j)
  // are zero. With k = 1 and a correlation of 0.5, P is 1/0.75 times (1, -0.5; -0.5, 1) and the
  // PRCC comes out as 0.5.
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

// A constant column has to be caught here: correlation_matrix() gives it zero correlations, so
// fit() would report a coefficient of 0 instead of none. The output goes in last because fit()
// expects it at index k.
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

// With n = 100 and k = 3 this is 100 - 2 - 2 = 96.
double prcc_degrees_of_freedom(int n, int k) {
  return static_cast<double>(n) - 2.0 - static_cast<double>(k - 1);
}

namespace {

// A column's values in ascending order, cut into runs of equal values: the ranks of any
// resample follow from how often each sample was drawn, without sorting again.
struct SortedColumn {
  // Sample indices by ascending value. For the values 3, 1, 3 this holds 1, 0, 2, and group_end
  // holds 1, 3.
  std::vector<std::size_t> order;
  std::vector<std::size_t> group_end;  // one past the last position of each run
};

SortedColumn sorted_column(const std::vector<double>& x) {
  SortedColumn c;
  c.order.resize(x.size());
  std::iota(c.order.begin(), c.order.end(), std::size_t{0});
  std::stable_sort(c.order.begin(), c.order.end(),
                   [&](std::size_t l, std::size_t r) { return x[l] < x[r]; });
  for (std::size_t at = 0; at < x.size();) {
    std::size_t end = at + 1;
    while (end < x.size() && x[c.order[end]] == x[c.order[at]]) ++end;
    c.group_end.push_back(end);
    at = end;
  }
  return c;
}

// The rank, less the mean rank (n + 1) / 2, that each sample's draws take in the resample
// of multiplicities `count` (ties share their mean rank).
void centred_resample_ranks(const SortedColumn& c, const std::vector<int>& count,
                            std::vector<double>& rank) {
  // This is the mean rank only if the counts add up to the number of samples, as n draws do.
  // Centring here lets weighted_dot() serve as a covariance sum without subtracting means.
  const double middle = (static_cast<double>(c.order.size()) + 1.0) / 2.0;
  double below = 0.0;
  std::size_t at = 0;
  for (std::size_t end : c.group_end) {
    double m = 0.0;
    for (std::size_t p = at; p < end; ++p) m += static_cast<double>(count[c.order[p]]);
    // The m draws of a run take ranks below + 1 to below + m, whose mean is below + (m + 1) / 2.
    // For the values 3, 1, 3 drawn 2, 1, 0 times, the run of 1 gets 1 - 2 = -1 and the run of 3
    // gets 1 + 1.5 - 2 = 0.5. Samples not drawn receive a value as well, but their count of zero
    // keeps it out of the sums.
    const double shared = below + (m + 1.0) / 2.0 - middle;
    for (std::size_t p = at; p < end; ++p) rank[c.order[p]] = shared;
    below += m;
    at = end;
  }
}

// The sum over the resample of the product of two centred rank columns.
double weighted_dot(const std::vector<double>& x, const std::vector<double>& y,
                    const std::vector<std::size_t>& drawn, const std::vector<int>& count) {
  double sum = 0.0;
  for (std::size_t i : drawn) sum += static_cast<double>(count[i]) * x[i] * y[i];
  return sum;
}

}  // namespace

// The multiplier is odd, so distinct replicates get distinct seeds modulo 2^64. Adding 1 keeps
// replicate 0 from using the sweep's seed unchanged.
std::uint64_t bootstrap_replicate_seed(std::uint64_t seed, int replicate) {
  return seed ^ (0x9e3779b97f4a7c15ULL * (static_cast<std::uint64_t>(replicate) + 1));
}

std::vector<RankIntervals> bootstrap_rank_intervals(const std::vector<std::vector<double>>& inputs,
                                                    const std::vector<std::vector<double>>& outputs,
                                                    int replicates, double level,
                                                    std::uint64_t seed) {
  const std::size_t k = inputs.size();
  const std::size_t m = outputs.size();
  std::vector<RankIntervals> result(m);
  // Sized before the early returns, so a caller can index each input even when no interval exists.
  for (auto& r : result) {
    r.prcc.resize(k);
    r.srrc.resize(k);
  }
  if (m == 0 || replicates < 1) return result;
  const std::size_t n = outputs.front().size();
  if (n < k + 2) return result;
  std::vector<SortedColumn> input_columns, output_columns;
  for (const auto& x : inputs) input_columns.push_back(sorted_column(x));
  for (const auto& y : outputs) output_columns.push_back(sorted_column(y));
  // [(replicate * m + output) * k + input]; NaN where the replicate defines none.
  const auto slots = static_cast<std::size_t>(replicates) * m * k;
  std::vector<double> prcc(slots, std::nan("")), srrc(slots, std::nan(""));

  // One replicate: its own stream, its own slots, so the threads that share them out
  // leave the same values in any order.
  const auto replicate = [&](int b, std::vector<int>& count, std::vector<std::size_t>& drawn,
                             std::vector<std::vector<double>>& x_rank,
                             std::vector<double>& y_rank) {
    Xoshiro256 rng(bootstrap_replicate_seed(seed, b));
    std::fill(count.begin(), count.end(), 0);
    // n picks with replacement, kept as counts that add up to n.
    for (std::size_t i = 0; i < n; ++i) ++count[static_cast<std::size_t>(rng.below(n))];
    drawn.clear();
    for (std::size_t i = 0; i < n; ++i)
      if (count[i] > 0) drawn.push_back(i);
    for (std::size_t j = 0; j < k; ++j) centred_resample_ranks(input_columns[j], count, x_rank[j]);
    std::vector<double> size(k + 1);
    for (std::size_t i = 0; i < k; ++i) {
      size[i] = std::sqrt(weighted_dot(x_rank[i], x_rank[i], drawn, count));
      // An input that is constant in this resample rules out the fit for every output, so all
      // slots of the replicate stay NaN.
      if (!(size[i] > 0.0)) return;
    }
    // The block of input correlations is filled once per replicate; the loop over outputs
    // overwrites just the last row and column.
    Matrix c(k + 1);
    for (std::size_t i = 0; i < k; ++i) {
      c(i, i) = 1.0;
      for (std::size_t j = i + 1; j < k; ++j) {
        const double v = weighted_dot(x_rank[i], x_rank[j], drawn, count) / (size[i] * size[j]);
        c(i, j) = v;
        c(j, i) = v;
      }
    }
    c(k, k) = 1.0;
    for (std::size_t o = 0; o < m; ++o) {
      centred_resample_ranks(output_columns[o], count, y_rank);
      size[k] = std::sqrt(weighted_dot(y_rank, y_rank, drawn, count));
      // A constant output loses its own slots alone; the other outputs of the replicate go on.
      if (!(size[k] > 0.0)) continue;
      for (std::size_t i = 0; i < k; ++i) {
        const double v = weighted_dot(x_rank[i], y_rank, drawn, count) / (size[i] * size[k]);
        c(i, k) = v;
        c(k, i) = v;
      }
      const RankRegression r = fit(c, k);
      const std::size_t at = (static_cast<std::size_t>(b) * m + o) * k;
      for (std::size_t j = 0; j < k; ++j) {
        if (r.prcc[j]) prcc[at + j] = *r.prcc[j];
        if (r.srrc[j]) srrc[at + j] = *r.srrc[j];
      }
    }
  };
  // hardware_concurrency() may return 0, which the clamp raises to 1. The upper bound is at least
  // 1 because replicates < 1 has returned already.
  const int threads = static_cast<int>(std::clamp(
      std::min(std::thread::hardware_concurrency(), 16u), 1u, static_cast<unsigned>(replicates)));
  {
    // The enclosing block matters: leaving it joins the threads, so the slots are complete before
    // the intervals read them.
    std::vector<std::jthread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        std::vector<int> count(n);
        std::vector<std::size_t> drawn;
        std::vector<std::vector<double>> x_rank(k, std::vector<double>(n));
        std::vector<double> y_rank(n);
        // Replicates are dealt out in strides: of 4 threads, thread 1 runs 1, 5, 9 and so on. The
        // buffers belong to the thread and are reused from one replicate to the next.
        for (int b = t; b < replicates; b += threads) replicate(b, count, drawn, x_rank, y_rank);
      });
  }
  const double tail = (1.0 - level) / 2.0;
  const auto interval = [&](const std::vector<double>& all, std::size_t o,
                            std::size_t j) -> std::optional<Interval> {
    std::vector<double> values;
    for (int b = 0; b < replicates; ++b)
      if (const double v = all[(static_cast<std::size_t>(b) * m + o) * k + j]; !std::isnan(v))
        values.push_back(v);
    // Whole-number arithmetic keeps the nine-in-ten limit exact: of 1000 replicates, 900 values
    // suffice and 899 do not. It also keeps an empty list from reaching percentile().
    if (values.size() * 10 < static_cast<std::size_t>(replicates) * 9) return std::nullopt;
    return Interval{percentile(values, tail), percentile(values, 1.0 - tail)};
  };
  for (std::size_t o = 0; o < m; ++o)
    for (std::size_t j = 0; j < k; ++j) {
      result[o].prcc[j] = interval(prcc, o, j);
      result[o].srrc[j] = interval(srrc, o, j);
    }
  return result;
}

}  // namespace kem::sweep
