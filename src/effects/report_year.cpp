/*
 * Computes the period's health effects before any table is written, because the writers take their
 * values from the same EffectsState; a nonzero flag leaves out the per-nuclide tables.
 */
#include "effects/report_year.h"

#include "effects/health_effects.h"
#include "effects/risk_tables.h"

namespace kem {

void health_effects_summary(const SlotTable& slots, const DeckValues& deck,
                            const IntakeState& intakes, EffectsState& effects,
                            records::OutputUnit& report, records::OutputUnit& results, int flag) {
  compute_health_effects(slots, deck, intakes, effects);
  write_risk_summaries(slots, effects, report, results, flag);
  if (flag == 0) write_nuclide_risk_tables(slots, effects, report, results);
}

}  // namespace kem
