#pragma once
// Annual intakes by ingestion and inhalation of one onsite resident and one member of the
// local population. The food and soil eaten onsite are taken from the active layer's
// dissolved activity, never more than it holds.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "exposure/food_state.h"
#include "exposure/intake_state.h"
#include "ground/concentration_state.h"
#include "ground/running_sums.h"

namespace kem {

// The year's intakes; food_water_conc(n) and local_water_ratio hold the drinking water.
void yearly_intakes(int n, int year, const DeckValues& deck, const SlotTable& slots,
                    const FoodState& foods, ConcentrationState& concentrations, Layers& layers,
                    IntakeState& intakes);

// The intakes from the averaged foods, water and concentrations: the seven concentration
// sums must hold averages and the deposits the summaries' means. A summary takes nothing
// from the site: the inventories and the surface soil concentration stay as they are.
void average_intakes(int n, const DeckValues& deck, const SlotTable& slots, const FoodState& foods,
                     const RunningSums& sums, const Layers& layers, IntakeState& intakes);

}  // namespace kem
