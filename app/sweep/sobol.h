// Variance-based sensitivity: the first-order and total indices of Sobol' from the
// design of Saltelli, estimated by Jansen's formulas, with bootstrap intervals.
//
// The design takes two independent matrices A and B of N base samples over the k inputs
// (here the two halves of one Latin hypercube of 2k columns) and, for each input j, the
// matrix AB_j: A with its column j taken from B. Base sample i is run as N (k + 2) runs in
// blocks: run i (k + 2) is A_i, the next B_i, then AB_i^1 .. AB_i^k. With V the variance
// of f over the 2N runs of A and B,
//   S_j  = 1 - sum_i (f(B_i) - f(AB_i^j))^2 / (2 N V)   (first order),
//   ST_j =     sum_i (f(A_i) - f(AB_i^j))^2 / (2 N V)   (total).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sweep/latin_hypercube.h"
#include "sweep/rank_regression.h"

namespace kem::sweep {

// The runs per base sample.
inline int sobol_runs_per_base(int inputs) {
  return inputs + 2;
}

// The N (k + 2) points of the design from a Latin hypercube of N samples of 2k columns
// drawn with `seed`; the strata are those of A's and B's columns.
LatinHypercube sobol_design(int base_samples, int inputs, std::uint64_t seed);

struct SobolIndices {
  int base_samples = 0;  // the base samples whose k + 2 runs all gave a finite value
  double variance = 0.0;
  std::vector<std::optional<double>> first;  // per input; nullopt without variance
  std::vector<std::optional<double>> total;
  std::vector<std::optional<Interval>> first_interval;
  std::vector<std::optional<Interval>> total_interval;
};

// The indices of one output from its values over the design's runs (in run order; a value
// that is not finite leaves its base sample out), the first `base_limit` base samples
// only when it is positive, with `replicates` bootstrap resamples of the base samples at
// `level` drawn with `seed` (none when replicates is 0).
SobolIndices sobol_indices(std::span<const double> runs, int inputs, int replicates, double level,
                           std::uint64_t seed, int base_limit = 0);

}  // namespace kem::sweep
