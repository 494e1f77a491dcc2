#pragma once
// The share of each nuclide's waste that lies in the active soil layer, and the starting
// geometry of the top and bottom layers below it.
#include "deck/deck_values.h"
#include "deck/layers.h"

namespace kem {

// For nuclide slots 1..nuclide_count: moves the part of the top- and bottom-layer
// inventories that lies within active_soil_depth into the active layer, for each waste
// form, and records initial_absorbing_inventory. Sets the layer thicknesses and
// total_layer_depth (from the layer depths, the same for every slot).
void split_active_layer(const DeckValues& values, int nuclide_count, Layers& layers);

}  // namespace kem
