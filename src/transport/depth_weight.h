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

// The weights of the active, top and bottom layers for a root profile 1 / lambda: the
// integrals over 0..h1, h1..h1+h2 and h1+h2..h1+h2+h3.
struct LayerWeights {
  float active = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

inline LayerWeights layer_weights(float h1, float h2, float h3, float lambda) {
  return {depth_weight_integral(0.0f, h1, lambda), depth_weight_integral(h1, h2 + h1, lambda),
          depth_weight_integral(h2 + h1, h2 + h1 + h3, lambda)};
}

}  // namespace kem
