#pragma once
// The basement shielding factor and basement scaling, and the external exposure from the
// soil layers, the local deposit and the basement floor.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "exposure/concentration_state.h"
#include "exposure/external_terms.h"
#include "exposure/intake_state.h"

namespace kem {

// The shielding factor of a nuclide slot after residence_start_year, then basement_conc(n)
// weighted by the time indoors (and, for a nuclide slot, by the crack and the shielding).
void basement_shielding_and_scaling(int n, int year, const DeckValues& deck, const SlotTable& slots,
                                    ConcentrationState& concentrations, IntakeState& intakes);

// external_exposure(n) of the year (0 up to residence_start_year); the caller adds it to
// its running sum.
void compute_external_exposure(int n, int year, const DeckValues& deck, const SlotTable& slots,
                               const Layers& layers, IntakeState& intakes);

}  // namespace kem
