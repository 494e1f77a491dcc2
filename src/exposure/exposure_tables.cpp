/*
 * Fills the run's per-slot tables from the deck and slot table, so that yearly code can look up
 * decay factors, soil attenuation and food model by slot. Slots count from 1 to last_slot().
 */
#include "exposure/exposure_tables.h"

namespace kem {

FoodChainTerms food_chain_terms(float decay_constant, const DeckValues& deck) {
  const float w = deck.weathering_constant;
  // The values fill FoodChainTerms by position, so their order must follow its fields; the first
  // four share a type, and a swap would still compile.
  return {plant_terms(decay_constant, w, deck.grass_exposure_period, deck.pasture_holdup,
                      deck.grass_productivity),
          plant_terms(decay_constant, w, deck.grass_exposure_period, deck.stored_feed_holdup,
                      deck.grass_productivity),
          plant_terms(decay_constant, w, deck.crop_exposure_period, deck.leafy_holdup,
                      deck.vegetation_productivity),
          plant_terms(decay_constant, w, deck.crop_exposure_period, deck.produce_holdup,
                      deck.vegetation_productivity),
          animal_terms(decay_constant, deck.feed_to_receptor_time, deck.slaughter_time)};
}

void build_exposure_tables(const DeckValues& deck, const SlotTable& slots, ExposureTables& tables) {
  for (int n = 1; n <= slots.last_slot(); ++n) {
    tables.food_chain[n] = food_chain_terms(slots.decay_constant[n], deck);
    const float a = slots.shallow_exposure_coefficient[n];
    const float b = slots.deep_exposure_coefficient[n];
    // The logarithm needs shallow/deep below 1: coefficients 1 and 2 give -ln(0.5)/0.15, about 4.6
    // per metre.
    tables.soil_attenuation[n] = a < b ? soil_attenuation(a, b) : 0.0f;
    tables.food_model[n] = food_model(slots.nuclide_name[n]);
  }
}

}  // namespace kem
