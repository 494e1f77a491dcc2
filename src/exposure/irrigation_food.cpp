#include "exposure/irrigation_food.h"

#include <cmath>

#include "exposure/food_model.h"
#include "exposure/root_zone.h"

namespace kem {
namespace {

// The plant concentration, inlined into the food chains (four plants per slot and year).
inline float plant_concentration(int n, const PlantTerms& plant, float root_uptake, float weight,
                                 const DeckValues& deck, const SlotTable& slots,
                                 const FoodState& foods) {
  const float irrigated =
      food_chain_divide(plant.retained * slots.water_retention[n] * foods.food_water_conc[n] *
                            deck.irrigation_rate * weight * 1.0e12f,
                        plant.divisor);
  return plant.holdup * (root_uptake + irrigated);
}

// The concentrations of one operation: the year's or the means.
struct WaterSoil {
  float onsite_well_conc;    // Bq/m^3
  float onsite_stream_conc;  // Bq/m^3
  float root_zone_conc;      // Bq/kg, what roots take up
};

// Animal drinking water into food_water_conc(n); in the yearly operation also its local
// ratio.
float animal_water(int n, const WaterSoil& water, const DeckValues& deck,
                   const ConcentrationState* yearly, FoodState& foods) {
  const float animal = (water.onsite_well_conc * deck.animal_water_from_well +
                        water.onsite_stream_conc * deck.animal_water_from_stream) *
                       0.001f;
  foods.food_water_conc[n] = animal;
  if (yearly != nullptr) {
    foods.local_water_ratio = animal <= 0.0f
                                  ? 0.0f
                                  : (yearly->local_well_conc[n] * deck.animal_water_from_well +
                                     yearly->local_stream_conc[n] * deck.animal_water_from_stream) *
                                        0.001f / animal;
  }
  return animal;
}

void tritium_foods(int n, const WaterSoil& water, const DeckValues& deck, const SlotTable& slots,
                   const ConcentrationState* yearly, FoodState& foods) {
  const float irrigation = foods.food_water_conc[n];
  const float onsite = irrigation * 1.0e12f;
  const float local = yearly != nullptr ? irrigation * foods.local_water_ratio * 1.0e12f
                                        : onsite * foods.local_water_ratio;
  foods.leafy_irr_onsite[n] = onsite;
  foods.produce_irr_onsite[n] = onsite;
  foods.leafy_irr_local[n] = local;
  foods.produce_irr_local[n] = local;

  const float animal = animal_water(n, water, deck, yearly, foods);
  const float ratio = foods.local_water_ratio;
  const float cow =
      slots.cow_milk_transfer[n] * animal * (deck.cattle_feed + deck.cow_water) * 1.0e12f;
  foods.cow_milk_irr_onsite[n] = cow;
  foods.cow_milk_irr_local[n] = cow * ratio;
  const float goat =
      slots.goat_milk_transfer[n] * animal * (deck.goat_feed + deck.goat_water) * 1.0e12f;
  foods.goat_milk_irr_onsite[n] = goat;
  foods.goat_milk_irr_local[n] = goat * ratio;
  foods.beef_irr_onsite[n] =
      slots.meat_transfer[n] * animal * (deck.cattle_feed + deck.beef_water) * 1.0e12f;
}

void carbon14_foods(int n, FoodState& foods) {
  foods.leafy_irr_onsite[n] = 0.0f;
  foods.produce_irr_onsite[n] = 0.0f;
  foods.leafy_irr_local[n] = 0.0f;
  foods.produce_irr_local[n] = 0.0f;
  foods.cow_milk_irr_onsite[n] = 0.0f;
  foods.cow_milk_irr_local[n] = 0.0f;
  foods.goat_milk_irr_onsite[n] = 0.0f;
  foods.goat_milk_irr_local[n] = 0.0f;
  foods.beef_irr_onsite[n] = 0.0f;
}

// Plants, feed and animal products of the general model.
void general_foods(int n, const WaterSoil& water, const DeckValues& deck, const SlotTable& slots,
                   const FoodChainTerms& terms, const ConcentrationState* yearly,
                   FoodState& foods) {
  const float leafy_transfer = slots.soil_to_leafy_transfer[n];
  const float reproductive_transfer = slots.soil_to_reproductive_transfer[n];
  const float soil = water.root_zone_conc;
  const float pasture_uptake = soil * (leafy_transfer * 0.243f) * 1.0e12f;
  const float stored_uptake =
      soil * ((reproductive_transfer * 0.378f + leafy_transfer * 0.622f) * 0.68f) * 1.0e12f;
  const float leafy_uptake = soil * (leafy_transfer * 0.066f) * 1.0e12f;
  const float produce_uptake = soil * (reproductive_transfer * 0.187f) * 1.0e12f;

  const float pasture =
      plant_concentration(n, terms.pasture, pasture_uptake, 1.0f, deck, slots, foods);
  const float stored =
      plant_concentration(n, terms.stored_feed, stored_uptake, 0.1f, deck, slots, foods);
  const float fresh = deck.grazing_fraction * deck.fresh_feed_fraction;
  const float feed = (1.0f - fresh) * stored + fresh * pasture;

  const float leafy = plant_concentration(n, terms.leafy, leafy_uptake, 1.0f, deck, slots, foods);
  foods.leafy_irr_onsite[n] = leafy;
  foods.leafy_irr_local[n] = leafy * foods.local_water_ratio;
  const float produce =
      plant_concentration(n, terms.produce, produce_uptake, 0.1f, deck, slots, foods);
  foods.produce_irr_onsite[n] = produce;
  foods.produce_irr_local[n] = produce * foods.local_water_ratio;

  // The animal products' local values use the animal-water ratio in the yearly operation.
  const float animal = animal_water(n, water, deck, yearly, foods);
  const float ratio = foods.local_water_ratio;
  const float cow = (animal * deck.cow_water * 1.0e12f + deck.cattle_feed * feed) *
                    terms.animal.milk * slots.cow_milk_transfer[n];
  foods.cow_milk_irr_onsite[n] = cow;
  foods.cow_milk_irr_local[n] = cow * ratio;
  const float goat = (animal * deck.goat_water * 1.0e12f + deck.goat_feed * feed) *
                     terms.animal.milk * slots.goat_milk_transfer[n];
  foods.goat_milk_irr_onsite[n] = goat;
  foods.goat_milk_irr_local[n] = goat * ratio;
  foods.beef_irr_onsite[n] = (animal * deck.beef_water * 1.0e12f + deck.cattle_feed * feed) *
                             terms.animal.beef * slots.meat_transfer[n];
}

}  // namespace

void irrigation_food_year(int n, int year, const DeckValues& deck, const SlotTable& slots,
                          const ExposureTables& tables, const LayerWeights& root_weights,
                          ConcentrationState& concentrations, Layers& layers, FoodState& foods) {
  foods.root_zone_conc[n] = 0.0f;
  switch (tables.food_model[n]) {
    case FoodModel::tritium:
      tritium_foods(
          n, {concentrations.onsite_well_conc[n], concentrations.onsite_stream_conc[n], 0.0f}, deck,
          slots, &concentrations, foods);
      return;
    case FoodModel::carbon14:
      carbon14_foods(n, foods);
      return;
    case FoodModel::general:
      break;
  }
  foods.irr_deposit_year[n] =
      foods.food_water_conc[n] * deck.irrigated_fraction * deck.irrigation_rate * 8.76e15f;
  float& active = layers.dissolved_inventory[kActive][n];
  active += foods.irr_deposit_year[n] * deck.contaminated_area * 1.0e-12f;
  concentrations.surface_soil_conc[n] = food_chain_divide(active, deck.active_layer_soil_mass);
  // Roots take up from the layers as they stand after the year's deposit; nobody grows
  // food on the site before the residence starts.
  if (year > deck.residence_start_year)
    foods.root_zone_conc[n] =
        root_zone_concentration(n, deck.active_layer_soil_mass, layers, root_weights);
  general_foods(n,
                {concentrations.onsite_well_conc[n], concentrations.onsite_stream_conc[n],
                 foods.root_zone_conc[n]},
                deck, slots, tables.food_chain[n], &concentrations, foods);
}

void irrigation_food_summary(int n, int years_summed, const DeckValues& deck,
                             const SlotTable& slots, const ExposureTables& tables,
                             const RunningSums& sums, FoodState& foods) {
  // The root zone's mean over the years summed, in one division (its sum is never
  // divided in place).
  const WaterSoil means{sums.onsite_well_conc_sum[n], sums.onsite_stream_conc_sum[n],
                        sums.root_zone_conc_sum[n] / static_cast<float>(years_summed)};
  switch (tables.food_model[n]) {
    case FoodModel::tritium:
      tritium_foods(n, means, deck, slots, nullptr, foods);
      return;
    case FoodModel::carbon14:
      carbon14_foods(n, foods);
      return;
    case FoodModel::general:
      break;
  }
  // The run's mean deposit, over all simulated years even in a report year before the end.
  foods.irr_deposit_year[n] = sums.irr_deposit_sum[n] / static_cast<float>(deck.simulation_years);
  general_foods(n, means, deck, slots, tables.food_chain[n], nullptr, foods);
}

float plant_conc_from_irrigation(int n, const PlantTerms& plant, float root_uptake, float weight,
                                 const DeckValues& deck, const SlotTable& slots,
                                 const FoodState& foods) {
  return plant_concentration(n, plant, root_uptake, weight, deck, slots, foods);
}

}  // namespace kem
