#pragma once
// Terms of the external exposure that stay the same from year to year or over the slots of
// a year, kept with the arguments they were formed from and formed again only when one of
// them changes, bit for bit: the result is always the direct formula's.
#include <algorithm>
#include <cmath>

#include "ground/kept_key.h"
#include "ground/zero_limit.h"

namespace kem {

// Attenuation per metre of soil from the shallow (a) and deep (b) coefficients, a < b.
inline float soil_attenuation(float shallow, float deep) {
  return -std::log(1.0f - shallow / deep) / 0.15f;
}

// A slot's soil attenuation, kept with its two coefficients (constants of the run).
class KeptSoilAttenuation {
 public:
  float value(float shallow, float deep) {
    if (!arguments_.same({shallow, deep})) value_ = soil_attenuation(shallow, deep);
    return value_;
  }

 private:
  KeptKey<2> arguments_;
  float value_ = 0.0f;
};

// The basement floor's share of each layer: the part of the basement depth in the active,
// top and bottom layers, and its fraction of the depth. The same for every slot of a year.
class KeptFloorShares {
 public:
  float top_depth = 0.0f;     //!< m of the basement in the top layer
  float bottom_depth = 0.0f;  //!< m below the top layer (not limited by the bottom layer)
  float active_share = 0.0f;  //!< -, of the basement depth
  float top_share = 0.0f;     //!< -
  float bottom_share = 0.0f;  //!< -

  const KeptFloorShares& shares(float depth, float active_depth, float top_thickness) {
    if (!arguments_.same({depth, active_depth, top_thickness})) {
      const float d1 = std::min(depth, active_depth);
      top_depth = non_negative(std::min(depth - active_depth, top_thickness));
      bottom_depth = non_negative(depth - top_thickness - active_depth);
      active_share = d1 / depth;
      top_share = top_depth / depth;
      bottom_share = bottom_depth / depth;
    }
    return *this;
  }

 private:
  KeptKey<3> arguments_;
};

}  // namespace kem
