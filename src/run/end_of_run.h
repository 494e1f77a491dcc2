#pragma once
// The end of the run: the end-of-run summaries, the health effects and risk tables of the
// whole run, the residual release and the final tables, in this order.
#include "records/output_unit.h"
#include "run/model_state.h"

namespace kem {

// The end-of-run summaries: the concentration sums become the run's averages, from which
// the foods, the averaged intakes, the share of ingestion due to water and the collective
// quantities that the whole run's health effects read are formed, each table written once
// its values are.
void write_end_summaries(ModelState& state, records::OutputUnit& report,
                         records::OutputUnit& results);

void write_end_of_run(ModelState& state, records::OutputUnit& report, records::OutputUnit& results);

}  // namespace kem
