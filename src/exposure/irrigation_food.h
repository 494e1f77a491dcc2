#pragma once
// Concentrations in the five foods due to irrigation water, root uptake from the surface
// soil and animal drinking water. The caller sets food_water_conc(n) to the irrigation
// water and local_water_ratio to its local ratio first (exposure_inputs.h); both leave
// holding the animal drinking-water values.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "exposure/exposure_tables.h"
#include "exposure/food_state.h"
#include "ground/concentration_state.h"
#include "ground/running_sums.h"
#include "transport/depth_weight.h"

namespace kem {

// Plant concentration (pBq/kg) of a plant with the decay terms `plant`, root uptake U and
// irrigation weight f.
float plant_conc_from_irrigation(int n, const PlantTerms& plant, float root_uptake, float weight,
                                 const DeckValues& deck, const SlotTable& slots,
                                 const FoodState& foods);

// The year's foods from the year's water; books the irrigation deposit into the active
// layer, sets surface_soil_conc(n) and the year's root_zone_conc(n) (after the deposit;
// zero up to the residence year and outside the general model).
void irrigation_food_year(int n, int year, const DeckValues& deck, const SlotTable& slots,
                          const ExposureTables& tables, const LayerWeights& root_weights,
                          ConcentrationState& concentrations, Layers& layers, FoodState& foods);

// The foods from the means: onsite_well_conc_sum and onsite_stream_conc_sum must hold
// averages; the root zone's concentration is its running sum over `years_summed`. Sets
// irr_deposit_year(n) to the run's mean deposit (the caller restores it). The ratio is
// the caller's; soil untouched.
void irrigation_food_summary(int n, int years_summed, const DeckValues& deck,
                             const SlotTable& slots, const ExposureTables& tables,
                             const RunningSums& sums, FoodState& foods);

}  // namespace kem
