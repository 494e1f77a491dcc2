// Morris screening by elementary effects. Each of r trajectories starts at a point of a
// grid of p levels per input (p even) and moves one input at a time, in an order shuffled
// per trajectory, by Delta = p / (2 (p - 1)) of the input's scaled range [0, 1]: up from
// the lower half of the levels, down from the upper half, so every level is used alike.
// A trajectory is k + 1 runs. Level l of an input is run at the quantile of (l + 0.5) / p,
// the middle of the l-th of p strata of equal probability (so unbounded distributions
// need no cut-off). The elementary effect of input j on a trajectory is
// (f(after) - f(before)) / (+-Delta); over the trajectories, mu is their mean, mu* the
// mean of their magnitudes and sigma their standard deviation (divisor r - 1).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sweep/latin_hypercube.h"

namespace kem::sweep {

inline int morris_runs_per_trajectory(int inputs) {
  return inputs + 1;
}

struct MorrisStep {
  int input = 0;  // the input that moves between run s and run s + 1 of the trajectory
  int sign = 1;   // +1 up, -1 down
};

struct MorrisDesign {
  LatinHypercube points;                       // r (k + 1) runs; stratum: the level
  std::vector<std::vector<MorrisStep>> steps;  // [trajectory][step]
  int levels = 4;
  double delta = 0.0;  // in the scaled range
};

// Trajectory t draws from the seed's generator: first the starting level of each input
// (in input order), then the shuffle of the inputs.
MorrisDesign morris_design(int trajectories, int inputs, int levels, std::uint64_t seed);

struct MorrisEffects {
  int effects = 0;  // elementary effects used (both runs finite)
  std::optional<double> mu, mu_star, sigma;
};

// Per input, from one output's values over the design's runs in run order.
std::vector<MorrisEffects> morris_effects(const MorrisDesign& design, std::span<const double> runs);

}  // namespace kem::sweep
