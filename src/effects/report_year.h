#pragma once
// The health effects of a report year (flag 1) or of the end of the run (flag 0) and
// their risk summaries; the end of the run adds the per-nuclide risk tables.
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "effects/effects_state.h"
#include "exposure/intake_state.h"
#include "records/output_unit.h"

namespace kem {

// In a report year called after the report-year averages have formed the collective
// quantities; at the end after the end-of-run summaries.
void health_effects_summary(const SlotTable& slots, const DeckValues& deck,
                            const IntakeState& intakes, EffectsState& effects,
                            records::OutputUnit& report, records::OutputUnit& results, int flag);

}  // namespace kem
