/*
 * Recomputes the estimates from scratch over growing prefixes of the runs, cut by run index and
 * not by the number of values.
 */
#include "sweep/convergence.h"

#include <algorithm>

#include "sweep/statistics.h"

namespace kem::sweep {

// The strict comparison keeps the total from appearing twice: 200 gives 50, 100, 200, and 30 gives
// just 30.
std::vector<int> convergence_points(int total) {
  std::vector<int> points;
  for (int n = 50; n < total; n *= 2) points.push_back(n);
  points.push_back(total);
  return points;
}

std::vector<ConvergenceRow> convergence_rows(std::span<const int> runs,
                                             std::span<const double> values, int total_runs,
                                             double level) {
  std::vector<ConvergenceRow> rows;
  for (int n : convergence_points(total_runs)) {
    std::vector<double> prefix;
    // The run indexes must ascend, as the loop stops at the first one that reaches n. Runs without
    // a value make the count smaller than n: indexes 0, 2 and 60 give two values at n = 50.
    for (std::size_t i = 0; i < runs.size() && runs[i] < n; ++i) prefix.push_back(values[i]);
    const int count = static_cast<int>(prefix.size());
    // A prefix without values has no estimate and gets no rows.
    if (count == 0) continue;
    rows.push_back({"mean", n, count, mean(prefix), std::nullopt});
    std::vector<double> sorted = prefix;
    std::sort(sorted.begin(), sorted.end());
    for (auto [name, p] : {std::pair{"p05", 0.05}, {"p50", 0.50}, {"p95", 0.95}})
      rows.push_back(
          {name, n, count, percentile(sorted, p), percentile_interval(sorted, p, level)});
  }
  return rows;
}

}  // namespace kem::sweep
