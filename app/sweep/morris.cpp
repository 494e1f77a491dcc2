/*
 * Builds the run plan of a Morris screening and later reduces one output's run values to
 * statistics per input. morris_design lays the trajectories out as consecutive rows and records
 * which input each step moved and which way; morris_effects relies on the same row order to pair
 * each step with the runs before and after it. The values must therefore stay in design order,
 * with a non-finite value holding the place of a run that gave none.
 */
#include "sweep/morris.h"

#include <cmath>
#include <numeric>

#include "sweep/random.h"

namespace kem::sweep {

MorrisDesign morris_design(int trajectories, int inputs, int levels, std::uint64_t seed) {
  MorrisDesign d;
  d.levels = levels;
  // levels must be at least 2, since 1 would divide by zero; 4 levels give 4 / 6 = 2/3.
  d.delta = static_cast<double>(levels) / (2.0 * static_cast<double>(levels - 1));
  const int block = morris_runs_per_trajectory(inputs);
  const auto k = static_cast<std::size_t>(inputs);
  d.points.samples = trajectories * block;
  d.points.inputs = inputs;
  d.points.stratum.resize(static_cast<std::size_t>(d.points.samples) * k);
  d.points.u.resize(d.points.stratum.size());
  const int half = levels / 2;
  Xoshiro256 rng(seed);
  std::vector<int> level(k);
  std::vector<int> order(k);
  for (int t = 0; t < trajectories; ++t) {
    for (int& l : level) l = static_cast<int>(rng.below(static_cast<std::uint64_t>(levels)));
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = k; i > 1; --i) std::swap(order[i - 1], order[rng.below(i)]);
    std::vector<MorrisStep> steps;
    for (int s = 0; s < block; ++s) {
      // Run 0 is the starting point itself; each later run changes one entry of level in place, so
      // neighbouring rows differ in a single input.
      if (s > 0) {
        const int j = order[static_cast<std::size_t>(s - 1)];
        int& l = level[static_cast<std::size_t>(j)];
        // With 4 levels half is 2: levels 0 and 1 rise to 2 and 3, levels 2 and 3 fall to 0 and 1,
        // so no move leaves the grid.
        const int sign = l < half ? 1 : -1;
        l += sign * half;
        steps.push_back({j, sign});
      }
      const std::size_t row = static_cast<std::size_t>(t * block + s);
      for (std::size_t j = 0; j < k; ++j) {
        d.points.stratum[row * k + j] = level[j];
        d.points.u[row * k + j] =
            (static_cast<double>(level[j]) + 0.5) / static_cast<double>(levels);
      }
    }
    d.steps.push_back(std::move(steps));
  }
  return d;
}

std::vector<MorrisEffects> morris_effects(const MorrisDesign& design,
                                          std::span<const double> runs) {
  const std::size_t k = static_cast<std::size_t>(design.points.inputs);
  const std::size_t block = k + 1;
  std::vector<std::vector<double>> ee(k);
  for (std::size_t t = 0; t < design.steps.size(); ++t)
    for (std::size_t s = 0; s < k; ++s) {
      const MorrisStep& step = design.steps[t][s];
      const double before = runs[t * block + s];
      const double after = runs[t * block + s + 1];
      // One non-finite run costs the effects on both sides of it, so inputs can end with different
      // effect counts.
      if (!std::isfinite(before) || !std::isfinite(after)) continue;
      ee[static_cast<std::size_t>(step.input)].push_back(
          (after - before) / (static_cast<double>(step.sign) * design.delta));
    }
  std::vector<MorrisEffects> result(k);
  for (std::size_t j = 0; j < k; ++j) {
    const auto& e = ee[j];
    MorrisEffects& m = result[j];
    m.effects = static_cast<int>(e.size());
    // Leaves mu, mu_star and sigma unset, not zero, when no effect could be used.
    if (e.empty()) continue;
    double sum = 0.0, magnitude = 0.0;
    for (double x : e) {
      sum += x;
      magnitude += std::fabs(x);
    }
    const double count = static_cast<double>(e.size());
    m.mu = sum / count;
    m.mu_star = magnitude / count;
    if (e.size() > 1) {
      double squares = 0.0;
      for (double x : e) squares += (x - *m.mu) * (x - *m.mu);
      m.sigma = std::sqrt(squares / (count - 1.0));
    }
  }
  return result;
}

}  // namespace kem::sweep
