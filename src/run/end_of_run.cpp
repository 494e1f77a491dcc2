#include "run/end_of_run.h"

#include "effects/end_summaries.h"
#include "effects/report_year.h"
#include "effects/residual_summaries.h"

namespace kem {

void write_end_of_run(ModelState& state, records::OutputUnit& report,
                      records::OutputUnit& results) {
  report.context().after_years = true;
  write_end_summaries({state.deck, state.slots, state.layers, state.exposure_tables, state.sums,
                       state.foods, state.intakes, state.effects},
                      report, results);
  health_effects_summary(state.slots, state.deck, state.intakes, state.effects, report, results, 0);
  write_residual_summaries(state.slots, state.deck, state.layers, state.sums, state.effects, report,
                           results);
}

}  // namespace kem
