/*
 * Gives each input one point in each of n equal strata of (0, 1), in an order shuffled separately
 * per input.
 */
#include "sweep/latin_hypercube.h"

#include <cmath>
#include <numeric>
#include <utility>

#include "sweep/random.h"

namespace kem::sweep {

LatinHypercube latin_hypercube(int samples, int inputs, std::uint64_t seed) {
  LatinHypercube lhs;
  lhs.samples = samples;
  lhs.inputs = inputs;
  const std::size_t n = static_cast<std::size_t>(samples);
  const std::size_t k = static_cast<std::size_t>(inputs);
  lhs.stratum.resize(n * k);
  lhs.u.resize(n * k);
  Xoshiro256 stream(seed);
  std::vector<int> order(n);
  for (std::size_t j = 0; j < k; ++j) {
    // Each input draws from a copy of the stream, jumped ahead once per input, so its points
    // depend on the seed and its position but not on how many inputs follow.
    if (j > 0) stream.jump();
    Xoshiro256 rng = stream;
    std::iota(order.begin(), order.end(), 0);
    // A Fisher-Yates shuffle from the end, in which every stratum number stays present exactly
    // once.
    for (std::size_t i = n; i > 1; --i) {
      const std::size_t pick = static_cast<std::size_t>(rng.below(i));
      std::swap(order[i - 1], order[pick]);
    }
    for (std::size_t i = 0; i < n; ++i) {
      lhs.stratum[i * k + j] = order[i];
      const double s = static_cast<double>(order[i]);
      // With n = 4, stratum 2 and a draw of 0.5 this gives 2.5 / 4 = 0.625.
      const double x = (s + rng.uniform_open()) / static_cast<double>(n);
      // The sum may round up to the next stratum's edge; the point stays inside its own.
      const double edge = (s + 1.0) / static_cast<double>(n);
      lhs.u[i * k + j] = x < edge ? x : std::nextafter(edge, 0.0);
    }
  }
  return lhs;
}

}  // namespace kem::sweep
