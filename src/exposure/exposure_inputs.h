#pragma once
// The inputs the food chains and the intakes take from the environmental concentrations:
// the deposition rate and the local air ratio, and the water for irrigation and for
// drinking with their local ratios. Given the year's concentrations or averages; defined
// here, as they are formed for every slot of every year.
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
inline void set_air_deposition(int n, float onsite_air_conc, float local_air_conc,
                               const DeckValues& deck, const SlotTable& slots, FoodState& foods) {
  // 3.6E15 = 3600 s/h x 1.0E12 pBq/Bq
  foods.air_deposition_rate[n] =
      slots.is_radon_slot(n) ? 0.0f : onsite_air_conc * deck.deposition_velocity * 3.6e15f;
  foods.local_air_ratio = onsite_air_conc > 0.0f ? local_air_conc / onsite_air_conc : 0.0f;
}

// food_water_conc(n) and local_water_ratio for irrigation water. The onsite sum takes the
// well first and the local sum the stream first, and drinking water takes the stream
// first in both: float addition is not associative in rounding, so each order stays as
// written.
inline void set_irrigation_water(int n, const WaterConcs& water, const DeckValues& deck,
                                 FoodState& foods) {
  const float onsite = (water.onsite_well * deck.irrigation_from_well +
                        water.onsite_stream * deck.irrigation_from_stream) *
                       0.001f;
  foods.food_water_conc[n] = onsite;
  foods.local_water_ratio = onsite > 0.0f ? (water.local_stream * deck.irrigation_from_stream +
                                             water.local_well * deck.irrigation_from_well) *
                                                0.001f / onsite
                                          : 0.0f;
}

// food_water_conc(n) and local_water_ratio for drinking water; the stream's term first in
// both sums, unlike the onsite sum of irrigation water (see above).
inline void set_drinking_water(int n, const WaterConcs& water, const DeckValues& deck,
                               FoodState& foods) {
  const float onsite = (water.onsite_stream * deck.drinking_from_stream +
                        water.onsite_well * deck.drinking_from_well) *
                       0.001f;
  foods.food_water_conc[n] = onsite;
  foods.local_water_ratio = onsite > 0.0f ? (water.local_stream * deck.drinking_from_stream +
                                             water.local_well * deck.drinking_from_well) *
                                                0.001f / onsite
                                          : 0.0f;
}

}  // namespace kem
