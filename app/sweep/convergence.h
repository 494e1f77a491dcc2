// Convergence of a sweep's estimates with the number of runs: the mean and the 5th, 50th
// and 95th percentiles (with their order-statistic intervals) over the first n runs, at
// n = 50, 100, 200, ... doubling below the sweep's runs, and at all of them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sweep/percentile_interval.h"

namespace kem::sweep {

// The prefixes at which the estimates are formed: 50, 100, 200, ... below `total`, then
// `total` itself.
std::vector<int> convergence_points(int total);

struct ConvergenceRow {
  std::string statistic;  // "mean", "p05", "p50", "p95"
  int runs = 0;           // the prefix of the runs
  int values = 0;         // the values among them that enter the statistic
  double estimate = 0.0;
  std::optional<PercentileInterval> interval;  // of a percentile
};

// From (run index, value) pairs in run order: the values that count for one output.
std::vector<ConvergenceRow> convergence_rows(std::span<const int> runs,
                                             std::span<const double> values, int total_runs,
                                             double level);

}  // namespace kem::sweep
