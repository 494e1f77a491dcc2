#include "run/exposure_pass.h"

#include "exposure/air_food.h"
#include "exposure/collective.h"
#include "exposure/exposure_inputs.h"
#include "exposure/external_exposure.h"
#include "exposure/intakes.h"
#include "exposure/irrigation_food.h"
#include "exposure/root_zone.h"

namespace kem {
namespace {

// The food-chain results a report year keeps aside around its averaged values.
constexpr PerSlot<float> FoodState::*kKeptFoodArrays[] = {
    &FoodState::leafy_air_onsite,     &FoodState::leafy_air_local,
    &FoodState::produce_air_onsite,   &FoodState::produce_air_local,
    &FoodState::cow_milk_air_onsite,  &FoodState::cow_milk_air_local,
    &FoodState::goat_milk_air_onsite, &FoodState::goat_milk_air_local,
    &FoodState::beef_air_onsite,      &FoodState::leafy_irr_onsite,
    &FoodState::leafy_irr_local,      &FoodState::produce_irr_onsite,
    &FoodState::produce_irr_local,    &FoodState::cow_milk_irr_onsite,
    &FoodState::cow_milk_irr_local,   &FoodState::goat_milk_irr_onsite,
    &FoodState::goat_milk_irr_local,  &FoodState::beef_irr_onsite,
    &FoodState::air_deposit_year,     &FoodState::irr_deposit_year,
};

// The seven concentration sums a report year turns into averages and back.
constexpr PerSlot<float> RunningSums::*kAveragedSums[] = {
    &RunningSums::onsite_well_conc_sum,  &RunningSums::onsite_air_conc_sum,
    &RunningSums::surface_soil_conc_sum, &RunningSums::onsite_stream_conc_sum,
    &RunningSums::local_well_conc_sum,   &RunningSums::local_air_conc_sum,
    &RunningSums::local_stream_conc_sum,
};

void flush_small_inventories(int n, Layers& layers) {
  for (auto* pool : {&layers.dissolved_inventory, &layers.absorbing_inventory,
                     &layers.solidified_inventory, &layers.metal_inventory}) {
    for (int k = 1; k <= kLayers; ++k) {
      float& activity = (*pool)[k][n];
      if (activity < 1.0e-20f) activity = 0.0f;
    }
  }
}

WaterConcs yearly_water(int n, const ConcentrationState& c) {
  return {c.onsite_well_conc[n], c.onsite_stream_conc[n], c.local_well_conc[n],
          c.local_stream_conc[n]};
}

WaterConcs averaged_water(int n, const RunningSums& s) {
  return {s.onsite_well_conc_sum[n], s.onsite_stream_conc_sum[n], s.local_well_conc_sum[n],
          s.local_stream_conc_sum[n]};
}

// What every slot of a year's exposure pass shares: each starts from the same geometry.
struct ExposureYear {
  LayerWeights root_weights;  // of the root zone
  FloorShares floor;          // of the basement floor
};

void expose_slot(const YearParts& state, const ExposureYear& shared, int n, int year) {
  const DeckValues& deck = state.run.deck;
  const ExposureTables& tables = state.run.exposure_tables;
  const SlotTable& slots = state.run.slots;
  Layers& layers = state.now.layers;
  ConcentrationState& conc = state.now.concentrations;
  FoodState& foods = state.now.foods;
  IntakeState& intakes = state.now.intakes;
  RunningSums& sums = state.totals.sums;

  layers.geometry = state.now.year.saved_layer_geometry;
  set_air_deposition(n, conc.onsite_air_conc[n], conc.local_air_conc[n], deck, slots, foods);
  air_food_year(n, deck, slots, tables, conc, layers, foods);
  // Bq/kg: the year's deposit (pBq/m^2) over the soil's surface density (kg/m^2).
  float local_soil = foods.air_deposit_year[n] * 1.0e-12f / deck.soil_surface_density;
  if (local_soil < 1.0e-40f) local_soil = 0.0f;
  sums.air_deposit_sum[n] += foods.air_deposit_year[n];

  set_irrigation_water(n, yearly_water(n, conc), deck, foods);
  // The irrigation food chain leaves the animal-water ratio in the shared ratio.
  const float irrigation_ratio = foods.local_water_ratio;
  irrigation_food_year(n, year, deck, slots, tables, shared.root_weights, conc, layers, foods);
  local_soil += foods.irr_deposit_year[n] * irrigation_ratio * 1.0e-12f / deck.soil_surface_density;
  intakes.local_soil_conc[n] = local_soil;
  sums.irr_deposit_sum[n] += foods.irr_deposit_year[n];
  sums.root_zone_conc_sum[n] += foods.root_zone_conc[n];

  set_drinking_water(n, yearly_water(n, conc), deck, foods);
  yearly_intakes(n, year, deck, slots, foods, conc, layers, intakes);
  basement_shielding_and_scaling(n, year, deck, slots, tables, conc, intakes);
  sums.surface_soil_conc_sum[n] += conc.surface_soil_conc[n];
  compute_external_exposure(n, year, deck, slots, tables, shared.floor, layers, intakes);
  sums.external_exposure_sum[n] += intakes.external_exposure[n];
  yearly_collective_quantities(n, year, deck, slots, conc, intakes, sums);
  flush_small_inventories(n, layers);
}

}  // namespace

void exposure_pass(const YearParts& state, int year) {
  const LayerGeometry& g = state.now.year.saved_layer_geometry;
  const ExposureYear shared{
      root_zone_weights(g, state.run.deck.root_depth),
      floor_shares(state.run.deck.basement_depth, g.active_soil_depth, g.top_layer_thickness)};
  for (int n = 1; n <= state.run.slots.last_slot(); ++n) expose_slot(state, shared, n, year);
}

void report_year_averages(const YearParts& state, int year) {
  const DeckValues& deck = state.run.deck;
  const SlotTable& slots = state.run.slots;
  FoodState& foods = state.now.foods;
  RunningSums& sums = state.totals.sums;
  ConcentrationState& conc = state.now.concentrations;

  const YearState kept_year = state.now.year;
  const int total = slots.radon_total_slot();
  const float kept_radon_basement = total > 0 ? conc.basement_conc[total] : 0.0f;
  const FoodState kept_foods = foods;

  // The running sums become averages over the years so far for the summaries below and
  // are multiplied back at the end. In single precision (s / y) * y need not be s: the
  // sums carry the round trip's rounding into the following years, so both steps stay,
  // in this order, on the sums themselves (a copy of the sums would round otherwise).
  const float years = static_cast<float>(year);
  for (auto sum : kAveragedSums)
    for (int n = 1; n <= slots.last_slot(); ++n) (sums.*sum)[n] /= years;

  for (int n = 1; n <= slots.last_transport_slot(); ++n) {
    set_air_deposition(n, sums.onsite_air_conc_sum[n], sums.local_air_conc_sum[n], deck, slots,
                       foods);
    air_food_summary(n, deck, slots, state.run.exposure_tables, sums, foods);
    set_irrigation_water(n, averaged_water(n, sums), deck, foods);
    irrigation_food_summary(n, year, deck, slots, state.run.exposure_tables, sums, foods);
    set_drinking_water(n, averaged_water(n, sums), deck, foods);
    average_intakes(n, deck, slots, foods, sums, state.now.layers, state.now.intakes);
    report_year_collective_quantities(n, year, deck, conc, sums, state.now.intakes);
  }

  state.now.year.outdoor_radon_flux = kept_year.outdoor_radon_flux;
  state.now.year.indoor_radon_diffusive_flux = kept_year.indoor_radon_diffusive_flux;
  state.now.year.indoor_radon_advective_flow = kept_year.indoor_radon_advective_flow;
  if (total > 0) conc.basement_conc[total] = kept_radon_basement;
  for (auto array : kKeptFoodArrays) foods.*array = kept_foods.*array;

  // Back to sums, with the rounding of the round trip (see above).
  for (auto sum : kAveragedSums)
    for (int n = 1; n <= slots.last_slot(); ++n) (sums.*sum)[n] *= years;
}

}  // namespace kem
