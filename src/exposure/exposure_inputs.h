#pragma once
// The inputs the food chains and the intakes take from the environmental concentrations:
// the deposition rate and the local air ratio, and the water for irrigation and for
// drinking with their local ratios. Given the year's concentrations or averages.
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "exposure/food_state.h"

namespace kem {

// The four water concentrations a water mix is formed from, Bq/m^3.
struct WaterConcs {
  float onsite_well;
  float onsite_stream;
  float local_well;
  float local_stream;
};

// air_deposition_rate(n) (0 for a radon slot) and local_air_ratio.
void set_air_deposition(int n, float onsite_air_conc, float local_air_conc, const DeckValues& deck,
                        const SlotTable& slots, FoodState& foods);

// food_water_conc(n) and local_water_ratio for irrigation water.
void set_irrigation_water(int n, const WaterConcs& water, const DeckValues& deck, FoodState& foods);

// food_water_conc(n) and local_water_ratio for drinking water.
void set_drinking_water(int n, const WaterConcs& water, const DeckValues& deck, FoodState& foods);

}  // namespace kem
