#include "effects/report_year.h"

#include "effects/end_summaries.h"
#include "effects/health_effects.h"
#include "effects/residual_summaries.h"
#include "effects/risk_tables.h"

namespace kem {

void health_effects_summary(ModelState& state, records::OutputUnit& report,
                            records::OutputUnit& results, int flag) {
  compute_health_effects(state.slots, state.deck, state.intakes, state.effects);
  write_risk_summaries(state.slots, state.effects, report, results, flag);
  if (flag == 0) write_nuclide_risk_tables(state.slots, state.effects, report, results);
}

void write_end_of_run(ModelState& state, records::OutputUnit& report,
                      records::OutputUnit& results) {
  report.context().after_years = true;
  write_end_summaries(state, report, results);
  health_effects_summary(state, report, results, 0);
  write_residual_summaries(state.slots, state.deck, state.layers, state.sums, state.effects, report,
                           results);
}

}  // namespace kem
