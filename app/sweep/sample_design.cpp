#include "sweep/sample_design.h"

#include "sweep/iman_conover.h"
#include "sweep/random.h"
#include "sweep/sobol.h"

namespace kem::sweep {
namespace {

// A seed of its own for each use, mixed from the sweep's seed.
std::uint64_t derived_seed(std::uint64_t seed, std::uint64_t use) {
  SplitMix64 mix(seed ^ (use * 0x9e3779b97f4a7c15ULL));
  return mix.next();
}

}  // namespace

LatinHypercube design_points(const SweepFile& file) {
  const int k = static_cast<int>(file.inputs.size());
  switch (file.analysis.method) {
    case AnalysisMethod::sobol:
      return sobol_design(file.samples, k, file.seed);
    case AnalysisMethod::morris:
      return morris_design_of(file).points;
    case AnalysisMethod::lhs:
      break;
  }
  LatinHypercube points = latin_hypercube(file.samples, k, file.seed);
  if (file.correlations.empty()) return points;
  // The stream after those of the inputs: input j draws from the seed's generator
  // jumped j times, the rearrangement from it jumped k times.
  Xoshiro256 rng(file.seed);
  for (int j = 0; j < k; ++j) rng.jump();
  iman_conover(points, target_rank_correlation(file), rng);
  return points;
}

MorrisDesign morris_design_of(const SweepFile& file) {
  return morris_design(file.samples, static_cast<int>(file.inputs.size()), file.analysis.levels,
                       file.seed);
}

bool represents_distribution(const SweepFile& file, int run) {
  if (file.analysis.method != AnalysisMethod::sobol) return true;
  return run % sobol_runs_per_base(static_cast<int>(file.inputs.size())) < 2;
}

std::uint64_t rank_bootstrap_seed(const SweepFile& file) {
  return derived_seed(file.seed, 1);
}
std::uint64_t sobol_bootstrap_seed(const SweepFile& file) {
  return derived_seed(file.seed, 2);
}

}  // namespace kem::sweep
