/*
 * Expands a Saltelli design into runs and reduces the values of those runs to Sobol' indices.
 * sobol_design writes each base sample as a block of k + 2 consecutive runs, and sobol_indices
 * finds f(A), f(B) and f(AB^j) purely by their position in that block, so the two must keep the
 * same layout. A block with a value that is not finite is dropped whole. The estimator then runs
 * once over the remaining blocks and once over each bootstrap resample of them.
 */
#include "sweep/sobol.h"

#include <cmath>

#include "sweep/random.h"
#include "sweep/statistics.h"

namespace kem::sweep {
namespace {

struct Estimate {
  double variance = 0.0;
  std::vector<double> first, total;
};

// Jansen's estimators over the base samples `rows` (each the start of a block of runs).
Estimate estimate(std::span<const double> runs, std::size_t k,
                  const std::vector<std::size_t>& rows) {
  // An entry of `rows` may occur more than once, as in a bootstrap resample, and then counts each
  // time. `rows` must not be empty, since its size is a divisor.
  Estimate e;
  const std::size_t block = k + 2;
  double sum = 0.0;
  for (std::size_t i : rows) sum += runs[i * block] + runs[i * block + 1];
  const double count = 2.0 * static_cast<double>(rows.size());
  const double mean_f = sum / count;
  double squares = 0.0;
  for (std::size_t i : rows) {
    const double a = runs[i * block] - mean_f;
    const double b = runs[i * block + 1] - mean_f;
    squares += a * a + b * b;
  }
  // Divided by the full count 2N, not 2N - 1, to match the 2 N V in the index formulas; the AB
  // runs do not enter the variance.
  e.variance = squares / count;
  e.first.assign(k, 0.0);
  e.total.assign(k, 0.0);
  for (std::size_t j = 0; j < k; ++j) {
    double first = 0.0, total = 0.0;
    for (std::size_t i : rows) {
      const double a = runs[i * block];
      const double b = runs[i * block + 1];
      const double ab = runs[i * block + 2 + j];
      first += (b - ab) * (b - ab);
      total += (a - ab) * (a - ab);
    }
    // Meaningless when the variance is zero, so callers test e.variance before they read the
    // indices.
    e.first[j] = 1.0 - first / (count * e.variance);
    e.total[j] = total / (count * e.variance);
  }
  return e;
}

}  // namespace

LatinHypercube sobol_design(int base_samples, int inputs, std::uint64_t seed) {
  const LatinHypercube ab = latin_hypercube(base_samples, 2 * inputs, seed);
  const int block = sobol_runs_per_base(inputs);
  LatinHypercube d;
  d.samples = base_samples * block;
  d.inputs = inputs;
  d.stratum.resize(static_cast<std::size_t>(d.samples) * static_cast<std::size_t>(inputs));
  d.u.resize(d.stratum.size());
  for (int i = 0; i < base_samples; ++i)
    for (int r = 0; r < block; ++r)
      for (int j = 0; j < inputs; ++j) {
        // A: column j; B: column k + j; AB^m: A's but column m from B.
        const bool from_b = r == 1 || (r >= 2 && r - 2 == j);
        // With k = 3, run r = 3 of a block is the one that swaps j = 1: its inputs come from
        // columns 0, 4 and 2 of the hypercube.
        const int column = from_b ? inputs + j : j;
        const std::size_t at =
            (static_cast<std::size_t>(i * block + r)) * static_cast<std::size_t>(inputs) +
            static_cast<std::size_t>(j);
        d.stratum[at] = ab.stratum_of(i, column);
        d.u[at] = ab.point(i, column);
      }
  return d;
}

SobolIndices sobol_indices(std::span<const double> runs, int inputs, int replicates, double level,
                           std::uint64_t seed, int base_limit) {
  const auto k = static_cast<std::size_t>(inputs);
  const std::size_t block = k + 2;
  // The integer division leaves out an incomplete block at the end.
  std::size_t bases = runs.size() / block;
  if (base_limit > 0) bases = std::min(bases, static_cast<std::size_t>(base_limit));
  SobolIndices s;
  s.first.resize(k);
  s.total.resize(k);
  s.first_interval.resize(k);
  s.total_interval.resize(k);
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < bases; ++i) {
    bool finite = true;
    for (std::size_t r = 0; r < block; ++r) finite = finite && std::isfinite(runs[i * block + r]);
    if (finite) rows.push_back(i);
  }
  s.base_samples = static_cast<int>(rows.size());
  if (rows.size() < 2) return s;
  const Estimate e = estimate(runs, k, rows);
  s.variance = e.variance;
  // Written as a negation so that a NaN variance also leaves the indices empty.
  if (!(e.variance > 0.0)) return s;
  for (std::size_t j = 0; j < k; ++j) {
    s.first[j] = e.first[j];
    s.total[j] = e.total[j];
  }
  if (replicates < 1) return s;
  std::vector<std::vector<double>> first(k), total(k);
  Xoshiro256 rng(seed);
  std::vector<std::size_t> pick(rows.size());
  for (int b = 0; b < replicates; ++b) {
    // Whole base samples are drawn, with replacement, so the A, B and AB values of a block stay
    // paired.
    for (std::size_t& p : pick) p = rows[static_cast<std::size_t>(rng.below(rows.size()))];
    const Estimate r = estimate(runs, k, pick);
    if (!(r.variance > 0.0)) continue;
    for (std::size_t j = 0; j < k; ++j) {
      first[j].push_back(r.first[j]);
      total[j].push_back(r.total[j]);
    }
  }
  const double tail = (1.0 - level) / 2.0;
  for (std::size_t j = 0; j < k; ++j) {
    // Intervals need nine tenths of the resamples to be usable: of 1000 replicates, at least 900
    // with a positive variance.
    if (first[j].size() * 10 < static_cast<std::size_t>(replicates) * 9) continue;
    s.first_interval[j] = Interval{percentile(first[j], tail), percentile(first[j], 1.0 - tail)};
    s.total_interval[j] = Interval{percentile(total[j], tail), percentile(total[j], 1.0 - tail)};
  }
  return s;
}

}  // namespace kem::sweep
