#pragma once
// The share of the active layer's dissolved activity available to roots, weighting the
// three layers' dissolved pools by the root density profile.
#include "deck/layers.h"
#include "transport/release_state.h"

namespace kem {

// Sets root_zone_fraction(n) when the weighted pool is positive; otherwise leaves it.
void root_zone_weighting(int n, float root_depth, const Layers& layers, ReleaseState& release);

}  // namespace kem
