#pragma once
// The yearly water balance of the waste zone.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "hydrology/water_state.h"

namespace kem {

// One year's balance: sets cap_failure_this_year, waste_infiltration, waste_water_depth,
// aquifer_water_volume and overflow_volume of `water`, and updates waste_water_volume in
// place. Reads top_layer_infiltration of `water`.
void waste_water_balance(int year, const DeckValues& deck, const LayerGeometry& geometry,
                         WaterState& water);

}  // namespace kem
