#include "exposure/intakes.h"

#include <algorithm>

#include "ground/zero_limit.h"

namespace kem {
namespace {

struct FoodIntakes {
  float vegetables;  // Bq/yr
  float milk;        // Bq/yr
  float meat;        // Bq/yr
};

inline FoodIntakes onsite_foods(int n, const DeckValues& d, const FoodState& f) {
  return {((f.leafy_air_onsite[n] + f.leafy_irr_onsite[n]) * d.leafy_vegetable_intake +
           (f.produce_irr_onsite[n] + f.produce_air_onsite[n]) * d.produce_intake) *
              1.0e-12f,
          ((f.goat_milk_air_onsite[n] + f.goat_milk_irr_onsite[n]) * d.goat_milk_intake +
           (f.cow_milk_air_onsite[n] + f.cow_milk_irr_onsite[n]) * d.cow_milk_intake) *
              1.0e-12f,
          (f.beef_irr_onsite[n] + f.beef_air_onsite[n]) * d.meat_intake * 1.0e-12f};
}

inline FoodIntakes local_foods(int n, const DeckValues& d, const FoodState& f) {
  return {((f.produce_irr_local[n] + f.produce_air_local[n]) * d.produce_intake +
           (f.leafy_air_local[n] + f.leafy_irr_local[n]) * d.leafy_vegetable_intake) *
              1.0e-12f,
          ((f.goat_milk_irr_local[n] + f.goat_milk_air_local[n]) * d.goat_milk_intake +
           (f.cow_milk_irr_local[n] + f.cow_milk_air_local[n]) * d.cow_milk_intake) *
              1.0e-12f,
          // The local population eats the onsite beef.
          (f.beef_irr_onsite[n] + f.beef_air_onsite[n]) * d.meat_intake * 1.0e-12f};
}

// What the resident eats of food and soil grown on the site comes out of its dissolved
// activity: K = min(S_act, intake), S_act lowered and the surface soil updated.
float take_from_site(int n, float site_intake, const DeckValues& deck,
                     ConcentrationState& concentrations, Layers& layers) {
  float& active = layers.dissolved_inventory[kActive][n];
  const float taken = std::min(active, site_intake);
  active = non_negative(active - taken);
  concentrations.surface_soil_conc[n] = active / deck.active_layer_soil_mass;
  return taken;
}

float inhalation_intake(int n, float air_conc, const DeckValues& deck, const SlotTable& slots) {
  if (slots.is_radon_slot(n)) return air_conc * deck.outdoor_fraction;
  return air_conc * deck.inhalation_rate * deck.inhalation_occupancy_factor * deck.outdoor_fraction;
}

float fish_intake(int n, float stream_conc, const DeckValues& deck, const SlotTable& slots) {
  return slots.water_fish_transfer[n] * stream_conc * deck.fish_intake * 0.001f;
}

}  // namespace

void yearly_intakes(int n, int year, const DeckValues& deck, const SlotTable& slots,
                    const FoodState& foods, ConcentrationState& concentrations, Layers& layers,
                    IntakeState& intakes) {
  const FoodIntakes on = onsite_foods(n, deck, foods);
  const float fish = fish_intake(n, concentrations.onsite_stream_conc[n], deck, slots);
  const float soil = year > deck.residence_start_year
                         ? concentrations.surface_soil_conc[n] * deck.soil_intake
                         : 0.0f;
  const float water = foods.food_water_conc[n] * deck.drinking_water_intake;
  const float taken =
      take_from_site(n, ((on.milk + soil) + on.vegetables) + on.meat, deck, concentrations, layers);
  // Water and fish first, then what was taken from the site; average_intakes adds the
  // same three parts in another order. Each grouping stays as written: float sums may
  // round differently in another order.
  intakes.onsite_ingestion_intake[n] = (water + fish) + taken;
  intakes.onsite_inhalation_intake[n] =
      inhalation_intake(n, concentrations.onsite_air_conc[n], deck, slots);

  const FoodIntakes loc = local_foods(n, deck, foods);
  const float local_fish = fish_intake(n, concentrations.local_stream_conc[n], deck, slots);
  const float local_soil = intakes.local_soil_conc[n] * deck.soil_intake;
  const float local_water =
      foods.food_water_conc[n] * deck.drinking_water_intake * foods.local_water_ratio;
  intakes.local_ingestion_intake[n] =
      ((((local_water + loc.milk) + local_soil) + local_fish) + loc.vegetables) + loc.meat;
  intakes.local_inhalation_intake[n] =
      inhalation_intake(n, concentrations.local_air_conc[n], deck, slots);
}

void average_intakes(int n, const DeckValues& deck, const SlotTable& slots, const FoodState& foods,
                     const RunningSums& sums, const Layers& layers, IntakeState& intakes) {
  const FoodIntakes on = onsite_foods(n, deck, foods);
  const float fish = fish_intake(n, sums.onsite_stream_conc_sum[n], deck, slots);
  const float soil = sums.surface_soil_conc_sum[n] * deck.soil_intake;
  const float water = foods.food_water_conc[n] * deck.drinking_water_intake;
  // A summary reads the site and takes nothing from it: K is bounded by the active layer's
  // dissolved activity as in the yearly intake, but the inventory and the surface soil stay.
  const float taken = std::min(layers.dissolved_inventory[kActive][n],
                               ((on.milk + soil) + on.vegetables) + on.meat);
  // The site's share first, then water and fish: not the yearly intake's grouping (see
  // yearly_intakes), and kept so.
  intakes.onsite_ingestion_intake[n] = (taken + water) + fish;
  intakes.onsite_inhalation_intake[n] =
      inhalation_intake(n, sums.onsite_air_conc_sum[n], deck, slots);

  const FoodIntakes loc = local_foods(n, deck, foods);
  const float local_fish = fish_intake(n, sums.local_stream_conc_sum[n], deck, slots);
  const float local_soil = (foods.irr_deposit_year[n] + foods.air_deposit_year[n]) *
                           deck.soil_intake / deck.soil_surface_density * 1.0e-12f;
  const float local_water =
      foods.food_water_conc[n] * deck.drinking_water_intake * foods.local_water_ratio;
  intakes.local_ingestion_intake[n] =
      ((((local_water + loc.milk) + local_soil) + local_fish) + loc.vegetables) + loc.meat;
  intakes.local_inhalation_intake[n] =
      inhalation_intake(n, sums.local_air_conc_sum[n], deck, slots);
}

}  // namespace kem
