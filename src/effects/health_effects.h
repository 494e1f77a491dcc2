#pragma once
// Fatal cancer, genetic effects and cancer incidence of a summary period by slot and
// pathway, their sums, radon credited to its parents and the radon share.
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "effects/effects_state.h"
#include "exposure/intake_state.h"

namespace kem {

// Clears every result of `effects` and forms them anew from the collective quantities
// of the period (the report-year or the end-of-run form).
void compute_health_effects(const SlotTable& slots, const DeckValues& deck,
                            const IntakeState& intakes, EffectsState& effects);

}  // namespace kem
