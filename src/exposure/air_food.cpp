#include "exposure/air_food.h"

#include <algorithm>
#include <cmath>

#include "exposure/food_model.h"

namespace kem {
namespace {

// The plant concentration, inlined into the food chains (four plants per slot and year).
inline float plant_concentration(int n, float yield, float exposure_period, float holdup,
                                 float prior, float weight, const DeckValues& deck,
                                 const SlotTable& slots, const FoodState& foods,
                                 PlantDecay& decay) {
  decay.update(slots.decay_constant[n], deck.weathering_constant, exposure_period, holdup, yield);
  const float deposited = food_chain_divide(
      decay.retained * foods.air_deposition_rate[n] * slots.air_retention[n] * weight,
      decay.divisor);
  return decay.holdup * (prior + deposited);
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
void general_foods(int n, const DeckValues& deck, const SlotTable& slots, FoodState& foods) {
  FoodChainDecay& decay = foods.air_chain_decay[n];
  const float pasture =
      plant_concentration(n, deck.grass_productivity, deck.grass_exposure_period,
                          deck.pasture_holdup, 0.0f, 1.0f, deck, slots, foods, decay.pasture);
  const float stored = plant_concentration(n, deck.grass_productivity, deck.grass_exposure_period,
                                           deck.stored_feed_holdup, 0.0f, 0.1f, deck, slots, foods,
                                           decay.stored_feed);
  const float fresh = deck.grazing_fraction * deck.fresh_feed_fraction;
  const float feed = (1.0f - fresh) * stored + fresh * pasture;

  const float ratio = foods.local_air_ratio;
  const float leafy =
      plant_concentration(n, deck.vegetation_productivity, deck.crop_exposure_period,
                          deck.leafy_holdup, 0.0f, 1.0f, deck, slots, foods, decay.leafy);
  foods.leafy_air_onsite[n] = leafy;
  foods.leafy_air_local[n] = leafy * ratio;
  const float produce =
      plant_concentration(n, deck.vegetation_productivity, deck.crop_exposure_period,
                          deck.produce_holdup, 0.0f, 0.1f, deck, slots, foods, decay.produce);
  foods.produce_air_onsite[n] = produce;
  foods.produce_air_local[n] = produce * ratio;

  decay.animal.update(slots.decay_constant[n], deck.feed_to_receptor_time, deck.slaughter_time);
  const float cow = decay.animal.milk * slots.cow_milk_transfer[n] * deck.cattle_feed * feed;
  foods.cow_milk_air_onsite[n] = cow;
  foods.cow_milk_air_local[n] = cow * ratio;
  const float goat = decay.animal.milk * slots.goat_milk_transfer[n] * deck.goat_feed * feed;
  foods.goat_milk_air_onsite[n] = goat;
  foods.goat_milk_air_local[n] = goat * ratio;
  foods.beef_air_onsite[n] = decay.animal.beef * slots.meat_transfer[n] * deck.cattle_feed * feed;
}

}  // namespace

void air_food_year(int n, const DeckValues& deck, const SlotTable& slots,
                   ConcentrationState& concentrations, Layers& layers, FoodState& foods) {
  const FoodModel model = food_model(slots.nuclide_name[n]);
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
  general_foods(n, deck, slots, foods);
}

void air_food_summary(int n, const DeckValues& deck, const SlotTable& slots,
                      const RunningSums& sums, FoodState& foods) {
  const FoodModel model = food_model(slots.nuclide_name[n]);
  if (model != FoodModel::general) {
    specific_activity_foods(n,
                            specific_activity_plant_conc(model, sums.onsite_air_conc_sum[n], deck),
                            deck, slots, foods);
    return;
  }
  // The run's mean deposit, over all simulated years even in a report year before the end.
  foods.air_deposit_year[n] = sums.air_deposit_sum[n] / static_cast<float>(deck.simulation_years);
  general_foods(n, deck, slots, foods);
}

float plant_conc_from_air(int n, float yield, float exposure_period, float holdup, float prior,
                          float weight, const DeckValues& deck, const SlotTable& slots,
                          const FoodState& foods, PlantDecay& decay) {
  return plant_concentration(n, yield, exposure_period, holdup, prior, weight, deck, slots, foods,
                             decay);
}

}  // namespace kem
