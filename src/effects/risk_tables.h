#pragma once
// The risk summary tables of the report and their results-file records: the pathway
// risk summary of every summary call, and at the end of the run the nuclide risk
// summary with the fatal-cancer and genetic tables.
#include "deck/slot_table.h"
#include "effects/effects_state.h"
#include "records/output_unit.h"

namespace kem {

// Pathway risk summary (every call) and the nuclide risk summary; flag 1 (report year)
// writes of the latter only the per-nuclide genetic record, flag 0 the whole of it.
void write_risk_summaries(const SlotTable& slots, const EffectsState& effects,
                          records::OutputUnit& report, records::OutputUnit& results, int flag);

// The fatal-cancer and the genetic table of the end of the run. `radon_share` of the
// nuclide slots is cleared and reused for the percentages of the radon row.
void write_nuclide_risk_tables(const SlotTable& slots, EffectsState& effects,
                               records::OutputUnit& report, records::OutputUnit& results);

}  // namespace kem
