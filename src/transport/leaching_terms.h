#pragma once
// The water passing each layer of the waste in a year: the infiltration volume shared by
// depth, and the runoff the active layer alone receives. Every slot of a year starts from
// the same geometry, so the shares are formed once at the top of the year.
#include "deck/layers.h"

namespace kem {

struct LayerWaterShares {
  float active = 0.0f;  //!< m^3
  float top = 0.0f;     //!< m^3
  float bottom = 0.0f;  //!< m^3
};

inline LayerWaterShares layer_water_shares(const LayerGeometry& g, float infiltration_volume,
                                           float runoff_volume) {
  const float h_tot = g.total_layer_depth;
  return {g.active_soil_depth * infiltration_volume / h_tot + runoff_volume,
          g.top_layer_thickness * infiltration_volume / h_tot,
          g.bottom_layer_thickness * infiltration_volume / h_tot};
}

}  // namespace kem
