/*
 * Finds which two order statistics of a sorted sample bracket a quantile, using only the binomial
 * distribution of how many values fall below it. percentile_order_interval works on ranks alone;
 * percentile_interval takes the sample size from the span, asks it for the ranks and looks up the
 * values there, so the span must already be in ascending order.
 */
#include "sweep/percentile_interval.h"

#include <cmath>
#include <vector>

namespace kem::sweep {

std::optional<OrderInterval> percentile_order_interval(int n, double p, double level) {
  if (n < 1 || !(p > 0.0 && p < 1.0)) return std::nullopt;
  // The binomial distribution function, from the probabilities in log space.
  std::vector<double> cdf(static_cast<std::size_t>(n) + 1);
  const double nd = static_cast<double>(n);
  const double lgn = std::lgamma(nd + 1.0);
  double sum = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double id = static_cast<double>(i);
    // Logarithms keep the binomial coefficient from overflowing at large n.
    const double log_pmf = lgn - std::lgamma(id + 1.0) - std::lgamma(nd - id + 1.0) +
                           id * std::log(p) + (nd - id) * std::log1p(-p);
    sum += std::exp(log_pmf);
    cdf[static_cast<std::size_t>(i)] = sum;
  }
  const double tail = (1.0 - level) / 2.0;
  // P(x(l) <= quantile) = P(B >= l) = 1 - cdf[l - 1]; l the largest with cdf[l-1] <= tail.
  int l = 0;
  // For n = 5, p = 0.5, level = 0.9 the tail is 0.05: cdf[0] = 0.03125 gives l = 1, cdf[4] =
  // 0.96875 gives u = 5, and the coverage is 0.9375.
  for (int i = 1; i <= n; ++i)
    if (cdf[static_cast<std::size_t>(i - 1)] <= tail) l = i;
  int u = 0;
  for (int i = n; i >= 1; --i)
    if (cdf[static_cast<std::size_t>(i - 1)] >= 1.0 - tail) u = i;
  // A rank still 0 means no order statistic reached that tail, as for n = 5, p = 0.5 at level
  // 0.95.
  if (l < 1 || u < 1 || u <= l) return std::nullopt;
  const double coverage =
      cdf[static_cast<std::size_t>(u - 1)] - cdf[static_cast<std::size_t>(l - 1)];
  return OrderInterval{l, u, coverage};
}

std::optional<PercentileInterval> percentile_interval(std::span<const double> sorted, double p,
                                                      double level) {
  const auto order = percentile_order_interval(static_cast<int>(sorted.size()), p, level);
  if (!order) return std::nullopt;
  return PercentileInterval{sorted[static_cast<std::size_t>(order->lower - 1)],
                            sorted[static_cast<std::size_t>(order->upper - 1)], order->coverage};
}

}  // namespace kem::sweep
