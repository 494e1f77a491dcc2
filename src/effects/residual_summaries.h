#pragma once
// The residual release by millennium, the activity still in transit, the health effects
// of the residual, the summary table and the grand totals: the last tables of a run.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "effects/effects_state.h"
#include "ground/running_sums.h"
#include "records/output_unit.h"

namespace kem {

// Reads the rates of the end-of-run health effects in `effects` and adds the residual
// values to it; bin 11 of millennium_release below 1.0E-20 is set to 0. Ends with the
// closing record of the results file.
void write_residual_summaries(const SlotTable& slots, const DeckValues& deck, const Layers& layers,
                              RunningSums& sums, EffectsState& effects, records::OutputUnit& report,
                              records::OutputUnit& results);

}  // namespace kem
