#include "transport/path_dispersion.h"

#include <cmath>

namespace kem {

float dispersion_factor(float x, float d, float w) {
  constexpr float kDispersivity = 0.3f;  // m
  const float a = d / (2.0f * kDispersivity);
  const float b = x * kDispersivity / w;
  // Dimensionless: the advection-dispersion-decay correction relative to plug flow, the
  // same whatever the unit of time of x and w.
  const float c = std::sqrt(4.0f * b + 1.0f);
  const float exponent = (2.0f * b + 1.0f - c) * a;
  // Beyond e^6.93 (about 1000) the correction is held at 1000.
  if (exponent > 6.93f) return 1000.0f;
  if (exponent > 0.0f) return std::exp(exponent);
  return 1.0f;
}

}  // namespace kem
