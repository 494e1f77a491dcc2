#pragma once
// The concentration that roots take up: the three layers' dissolved activity weighted by
// the root density profile, over the weights and the active layer's soil mass. Defined
// here: it runs for every slot of every year.
#include "deck/layers.h"
#include "transport/depth_weight.h"

namespace kem {

// The root weights of the layers of `geometry` for the deck's root depth (m). Every slot
// of a year's exposure pass starts from the same geometry: formed once a year.
inline LayerWeights root_zone_weights(const LayerGeometry& geometry, float root_depth) {
  return layer_weights(geometry.active_soil_depth, geometry.top_layer_thickness,
                       geometry.bottom_layer_thickness, 1.0f / root_depth);
}

// Bq/kg; 0 when the weight sum is not positive. The numerator and the weight sum are
// formed left to right in the order written (the top layer first), then divided in turn.
inline float root_zone_concentration(int n, float active_layer_soil_mass, const Layers& layers,
                                     const LayerWeights& w) {
  const float d1 = layers.dissolved_inventory[kActive][n];
  const float d2 = layers.dissolved_inventory[kTop][n];
  const float d3 = layers.dissolved_inventory[kBottom][n];
  const float h1 = layers.geometry.active_soil_depth;
  const float h2 = layers.geometry.top_layer_thickness;
  const float h3 = layers.geometry.bottom_layer_thickness;
  const float w1 = w.active;
  const float w2 = w.top;
  const float w3 = w.bottom;
  const float weight_sum = h2 * w2 + w1 * h1 + w3 * h3;
  if (!(weight_sum > 0.0f)) return 0.0f;
  return (h2 * d2 * w2 + w1 * h1 * d1 + w3 * d3 * h3) / weight_sum / active_layer_soil_mass;
}

}  // namespace kem
