#pragma once
// The root density weight of a depth range: the integral of z * exp(-lambda * z) from a to
// b. With lambda = 1 / root_depth the profile peaks at the root depth. Shared by the
// root-zone weighting and the leaching layers.
#include <bit>
#include <cmath>
#include <cstdint>

namespace kem {

// 0 when the range is empty or inverted.
inline float depth_weight_integral(float a, float b, float lambda) {
  if (b - a <= 0.0f) return 0.0f;
  const float upper = std::exp(-lambda * a) * (lambda * a + 1.0f);
  const float lower = std::exp(-lambda * b) * (lambda * b + 1.0f);
  return (upper - lower) / lambda / lambda;
}

// The weights of the active, top and bottom layers for a root profile 1 / lambda: the
// integrals over 0..h1, h1..h1+h2 and h1+h2..h1+h2+h3. The layer geometry is the same for
// every slot of a year and changes only with erosion, so the last weights are kept with the
// four values they were formed from, and the same values, bit for bit, give them back.
class KeptLayerWeights {
 public:
  struct Weights {
    float active = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
  };
  const Weights& of(float h1, float h2, float h3, float lambda) {
    const Key key{std::bit_cast<std::uint32_t>(h1), std::bit_cast<std::uint32_t>(h2),
                  std::bit_cast<std::uint32_t>(h3), std::bit_cast<std::uint32_t>(lambda)};
    if (!kept_ || !(key == key_)) {
      weights_.active = depth_weight_integral(0.0f, h1, lambda);
      weights_.top = depth_weight_integral(h1, h2 + h1, lambda);
      weights_.bottom = depth_weight_integral(h2 + h1, h2 + h1 + h3, lambda);
      key_ = key;
      kept_ = true;
    }
    return weights_;
  }

 private:
  struct Key {
    std::uint32_t h1, h2, h3, lambda;
    bool operator==(const Key&) const = default;
  };
  Key key_{};
  Weights weights_{};
  bool kept_ = false;
};

}  // namespace kem
