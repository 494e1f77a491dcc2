/*
 * Turns one slot's air and water concentrations into the deposition rate, water concentration and
 * local-to-onsite ratios that FoodState holds. Both water functions write the same
 * food_water_conc(n) and local_water_ratio, so the later call replaces the earlier. The two ratios
 * are single values, not per slot, and must be read before the next slot's call.
 */
#include "exposure/exposure_inputs.h"

namespace kem {

void set_air_deposition(int n, float onsite_air_conc, float local_air_conc, const DeckValues& deck,
                        const SlotTable& slots, FoodState& foods) {
  // 3.6E15 = 3600 s/h x 1.0E12 pBq/Bq
  foods.air_deposition_rate[n] =
      slots.is_radon_slot(n) ? 0.0f : onsite_air_conc * deck.deposition_velocity * 3.6e15f;
  foods.local_air_ratio = onsite_air_conc > 0.0f ? local_air_conc / onsite_air_conc : 0.0f;
}

void set_irrigation_water(int n, const WaterConcs& water, const DeckValues& deck,
                          FoodState& foods) {
  // The factor 0.001 turns Bq/m^3 into Bq/L: well 2000 and stream 500 at half each give 1250
  // Bq/m^3, stored as 1.25.
  const float onsite = (water.onsite_well * deck.irrigation_from_well +
                        water.onsite_stream * deck.irrigation_from_stream) *
                       0.001f;
  foods.food_water_conc[n] = onsite;
  // Without onsite activity the ratio is 0, which avoids a zero divisor.
  foods.local_water_ratio = onsite > 0.0f ? (water.local_stream * deck.irrigation_from_stream +
                                             water.local_well * deck.irrigation_from_well) *
                                                0.001f / onsite
                                          : 0.0f;
}

void set_drinking_water(int n, const WaterConcs& water, const DeckValues& deck, FoodState& foods) {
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
