#pragma once
// The root density weight of a depth range: the integral of z * exp(-lambda * z) from a to
// b. With lambda = 1 / root_depth the profile peaks at the root depth. Shared by the
// root-zone weighting and the leaching layers.
#include <cmath>

namespace kem {

// 0 when the range is empty or inverted.
inline float depth_weight_integral(float a, float b, float lambda) {
  if (b - a <= 0.0f) return 0.0f;
  const float upper = std::exp(-lambda * a) * (lambda * a + 1.0f);
  const float lower = std::exp(-lambda * b) * (lambda * b + 1.0f);
  return (upper - lower) / lambda / lambda;
}

}  // namespace kem
