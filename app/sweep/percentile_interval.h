// Distribution-free confidence intervals of percentiles from order statistics: with n
// values sorted x(1) <= ... <= x(n), the interval [x(l), x(u)] holds the p-quantile with
// probability sum_{i=l}^{u-1} C(n, i) p^i (1 - p)^(n - i) >= the confidence level,
// whatever the distribution (of a continuous output).
#pragma once

#include <optional>
#include <span>

namespace kem::sweep {

struct OrderInterval {
  int lower = 0;  // 1-based order statistics l < u
  int upper = 0;
  double coverage = 0.0;  // the probability the interval holds the quantile
};

// The interval of the p-quantile (0 < p < 1) of n values: l the largest with
// P(B <= l - 1) <= (1 - level) / 2 and u the smallest with P(B <= u - 1) >= (1 + level) / 2,
// B ~ binomial(n, p). nullopt when the n values are too few for one side (l < 1 or u > n).
std::optional<OrderInterval> percentile_order_interval(int n, double p, double level);

struct PercentileInterval {
  double low = 0.0;
  double high = 0.0;
  double coverage = 0.0;
};

// The interval's values from `sorted` (ascending, finite).
std::optional<PercentileInterval> percentile_interval(std::span<const double> sorted, double p,
                                                      double level);

}  // namespace kem::sweep
