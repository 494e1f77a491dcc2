#pragma once
// The share of the active layer's dissolved activity available to roots, weighting the
// three layers' dissolved pools by the root density profile. Defined here: it runs for
// every slot of every year.
#include "deck/layers.h"
#include "transport/depth_weight.h"
#include "transport/release_state.h"

namespace kem {

// Sets root_zone_fraction(n) when the weighted pool is positive; otherwise leaves it.
inline void root_zone_weighting(int n, float root_depth, const Layers& layers,
                                ReleaseState& release) {
  const float lambda = 1.0f / root_depth;
  const float d1 = layers.dissolved_inventory[kActive][n];
  const float d2 = layers.dissolved_inventory[kTop][n];
  const float d3 = layers.dissolved_inventory[kBottom][n];
  const float h1 = layers.geometry.active_soil_depth;
  const float h2 = layers.geometry.top_layer_thickness;
  const float h3 = layers.geometry.bottom_layer_thickness;
  const KeptLayerWeights::Weights& w = release.root_zone_weights.of(h1, h2, h3, lambda);
  const float w1 = w.active;
  const float w2 = w.top;
  const float w3 = w.bottom;
  const float denominator = (h2 * w2 + w1 * h1 + w3 * h3) * d1;
  if (denominator > 0.0f)
    release.root_zone_fraction[n] = (h2 * d2 * w2 + w1 * h1 * d1 + w3 * d3 * h3) / denominator;
}

}  // namespace kem
