#pragma once
// The end of the run: the end-of-run summaries, the health effects and risk tables of the
// whole run, the residual release and the final tables, in this order.
#include "records/output_unit.h"
#include "run/model_state.h"

namespace kem {

void write_end_of_run(ModelState& state, records::OutputUnit& report, records::OutputUnit& results);

}  // namespace kem
