#include "exposure/air_food.h"

#include <algorithm>
#include <cmath>

#include "exposure/food_model.h"

namespace kem {
namespace {

// The plant concentration, inlined into the food chains (four plants per slot and year).
inline float plant_concentration(int n, const PlantTerms& plant, float prior, float weight,
                                 const SlotTable& slots, const FoodState& foods) {
  const float deposited = food_chain_divide(
      plant.retained * foods.air_deposition_rate[n] * slots.air_retention[n] * weight,
      plant.divisor);
  return plant.holdup * (prior + deposited);
}

// Tritium and carbon-14: the foods follow the specific activity of the air's water or
// carbon; no decay, no hold-up and no deposit.
void specific_activity_foods(int n, float plant_conc, const DeckValues& deck,
                             const SlotTable& slots, FoodState& foods) {
  const float ratio = foods.local_air_ratio;
  foods.leafy_air_onsite[n] = plant_conc;
  foods.produce_air_onsite[n] = plant_conc;
  foods.leafy_air_local[n] = ratio * plant_conc;
  foods.produce_air_local[n] = ratio * plant_conc;
  const float cow = slots.cow_milk_transfer[n] * deck.cattle_feed * plant_conc;
  foods.cow_milk_air_onsite[n] = cow;
  foods.cow_milk_air_local[n] = cow * ratio;
  const float goat = slots.goat_milk_transfer[n] * deck.goat_feed * plant_conc;
  foods.goat_milk_air_onsite[n] = goat;
  foods.goat_milk_air_local[n] = goat * ratio;
  foods.beef_air_onsite[n] = slots.meat_transfer[n] * deck.cattle_feed * plant_conc;
}

// The plant concentration of the year's air for tritium and carbon-14 (pBq/kg). Tritium:
// 0.75 (water share of the plant) x 0.5 (plant water against air moisture) x 1000 g/kg x
// 1E12 pBq/Bq over the humidity (g/m^3), the product formed first.
float specific_activity_plant_conc(FoodModel model, float air_conc, const DeckValues& deck) {
  if (model == FoodModel::tritium)
    return food_chain_divide(air_conc * 3.75e14f, deck.absolute_humidity);
  return air_conc * deck.c14_equilibrium_ratio * 6.875e14f;
}

// Plants, feed and animal products of the general model.
void general_foods(int n, const DeckValues& deck, const SlotTable& slots,
                   const FoodChainTerms& terms, FoodState& foods) {
  const float pasture = plant_concentration(n, terms.pasture, 0.0f, 1.0f, slots, foods);
  const float stored = plant_concentration(n, terms.stored_feed, 0.0f, 0.1f, slots, foods);
  const float fresh = deck.grazing_fraction * deck.fresh_feed_fraction;
  const float feed = (1.0f - fresh) * stored + fresh * pasture;

  const float ratio = foods.local_air_ratio;
  const float leafy = plant_concentration(n, terms.leafy, 0.0f, 1.0f, slots, foods);
  foods.leafy_air_onsite[n] = leafy;
  foods.leafy_air_local[n] = leafy * ratio;
  const float produce = plant_concentration(n, terms.produce, 0.0f, 0.1f, slots, foods);
  foods.produce_air_onsite[n] = produce;
  foods.produce_air_local[n] = produce * ratio;

  const float cow = terms.animal.milk * slots.cow_milk_transfer[n] * deck.cattle_feed * feed;
  foods.cow_milk_air_onsite[n] = cow;
  foods.cow_milk_air_local[n] = cow * ratio;
  const float goat = terms.animal.milk * slots.goat_milk_transfer[n] * deck.goat_feed * feed;
  foods.goat_milk_air_onsite[n] = goat;
  foods.goat_milk_air_local[n] = goat * ratio;
  foods.beef_air_onsite[n] = terms.animal.beef * slots.meat_transfer[n] * deck.cattle_feed * feed;
}

}  // namespace

void air_food_year(int n, const DeckValues& deck, const SlotTable& slots,
                   const ExposureTables& tables, ConcentrationState& concentrations, Layers& layers,
                   FoodState& foods) {
  const FoodModel model = tables.food_model[n];
  if (model != FoodModel::general) {
    specific_activity_foods(
        n, specific_activity_plant_conc(model, concentrations.onsite_air_conc[n], deck), deck,
        slots, foods);
    return;
  }
  // The deposit settles over the time the air takes to fall 2 m, at most a year.
  const float deposit_hours =
      std::min(food_chain_divide(2.0f, deck.deposition_velocity) / 3600.0f, 8760.0f);
  foods.air_deposit_year[n] = deposit_hours * foods.air_deposition_rate[n];
  float& active = layers.dissolved_inventory[kActive][n];
  active += foods.air_deposit_year[n] * deck.contaminated_area * 1.0e-12f;
  concentrations.surface_soil_conc[n] = food_chain_divide(active, deck.active_layer_soil_mass);
  general_foods(n, deck, slots, tables.food_chain[n], foods);
}

void air_food_summary(int n, const DeckValues& deck, const SlotTable& slots,
                      const ExposureTables& tables, const RunningSums& sums, FoodState& foods) {
  const FoodModel model = tables.food_model[n];
  if (model != FoodModel::general) {
    specific_activity_foods(n,
                            specific_activity_plant_conc(model, sums.onsite_air_conc_sum[n], deck),
                            deck, slots, foods);
    return;
  }
  // The run's mean deposit, over all simulated years even in a report year before the end.
  foods.air_deposit_year[n] = sums.air_deposit_sum[n] / static_cast<float>(deck.simulation_years);
  general_foods(n, deck, slots, tables.food_chain[n], foods);
}

float plant_conc_from_air(int n, const PlantTerms& plant, float prior, float weight,
                          const SlotTable& slots, const FoodState& foods) {
  return plant_concentration(n, plant, prior, weight, slots, foods);
}

}  // namespace kem
