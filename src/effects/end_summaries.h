#pragma once
// The end-of-run summaries: average and maximum concentrations, foods, intakes,
// aggregates, the share of ingestion due to water and the maximum collective exposure.
#include "records/output_unit.h"
#include "run/model_state.h"

namespace kem {

// Turns the running sums into averages over the simulation once and for all (they are
// not multiplied back), writes the tables, and forms the end-of-run collective quantities
// that the end-of-run health effects read.
void write_end_summaries(ModelState& state, records::OutputUnit& report,
                         records::OutputUnit& results);

}  // namespace kem
