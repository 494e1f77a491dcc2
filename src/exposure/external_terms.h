#pragma once
// The basement floor's share of each layer: the part of the basement depth in the active,
// top and bottom layers, and its fraction of the depth. Every slot of a year's exposure
// pass starts from the same geometry, so the shares are formed once a year.
#include <algorithm>

#include "ground/zero_limit.h"

namespace kem {

struct FloorShares {
  float top_depth = 0.0f;     //!< m of the basement in the top layer
  float bottom_depth = 0.0f;  //!< m below the top layer (not limited by the bottom layer)
  float active_share = 0.0f;  //!< -, of the basement depth
  float top_share = 0.0f;     //!< -
  float bottom_share = 0.0f;  //!< -
};

inline FloorShares floor_shares(float depth, float active_depth, float top_thickness) {
  FloorShares f;
  const float d1 = std::min(depth, active_depth);
  f.top_depth = non_negative(std::min(depth - active_depth, top_thickness));
  f.bottom_depth = non_negative(depth - top_thickness - active_depth);
  f.active_share = d1 / depth;
  f.top_share = f.top_depth / depth;
  f.bottom_share = f.bottom_depth / depth;
  return f;
}

}  // namespace kem
