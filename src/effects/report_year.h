#pragma once
// What the effects subsystem does in a report year and at the end of the run.
#include "records/output_unit.h"
#include "run/model_state.h"

namespace kem {

// The annual summary blocks of a report year and their results-file records.
void write_annual_summary(ModelState& state, records::OutputUnit& report,
                          records::OutputUnit& results, int year);

// Health effects and the risk summaries; flag 1 is the report-year form, called after
// report_year_averages.
void health_effects_summary(ModelState& state, records::OutputUnit& report,
                            records::OutputUnit& results, int flag);

// End-of-run summaries, residual release and final tables, and the closing record.
void write_end_of_run(ModelState& state, records::OutputUnit& report, records::OutputUnit& results);

}  // namespace kem
