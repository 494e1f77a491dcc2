// Latin hypercube points: for each input, the n samples fall one into each of the n
// equal-probability strata of (0, 1), in an order shuffled per input, at a uniform
// position within their stratum.
#pragma once

#include <cstdint>
#include <vector>

namespace kem::sweep {

struct LatinHypercube {
  int samples = 0;
  int inputs = 0;
  std::vector<int> stratum;  // [sample * inputs + input], 0..samples-1
  std::vector<double> u;     // [sample * inputs + input], in (0, 1)

  int stratum_of(int sample, int input) const {
    return stratum[static_cast<std::size_t>(sample) * static_cast<std::size_t>(inputs) +
                   static_cast<std::size_t>(input)];
  }
  double point(int sample, int input) const {
    return u[static_cast<std::size_t>(sample) * static_cast<std::size_t>(inputs) +
             static_cast<std::size_t>(input)];
  }
};

// Input j draws from its own stream, the seed's generator jumped j times: a Fisher-Yates
// shuffle of the strata, then one position per sample in sample order. So the points of
// an input do not change when inputs are added after it.
LatinHypercube latin_hypercube(int samples, int inputs, std::uint64_t seed);

}  // namespace kem::sweep
