#pragma once
// Concentrations in the five foods due to deposition from air, for the onsite resident and
// the local population. The caller sets air_deposition_rate(n) and local_air_ratio first
// (exposure_inputs.h).
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "exposure/exposure_tables.h"
#include "exposure/food_state.h"
#include "ground/concentration_state.h"
#include "ground/running_sums.h"

namespace kem {

// Plant concentration (pBq/kg) of a plant with the decay terms `plant`, an added
// concentration `prior` and deposition weight f.
float plant_conc_from_air(int n, const PlantTerms& plant, float prior, float weight,
                          const SlotTable& slots, const FoodState& foods);

// The year's foods from the year's onsite air concentration; books the year's deposit into
// the active layer and sets surface_soil_conc(n).
void air_food_year(int n, const DeckValues& deck, const SlotTable& slots,
                   const ExposureTables& tables, ConcentrationState& concentrations, Layers& layers,
                   FoodState& foods);

// The foods from the mean deposition: onsite_air_conc_sum must hold the average; sets
// air_deposit_year(n) to the run's mean deposit (the caller restores it). Soil untouched.
void air_food_summary(int n, const DeckValues& deck, const SlotTable& slots,
                      const ExposureTables& tables, const RunningSums& sums, FoodState& foods);

}  // namespace kem
