#pragma once
// The basement shielding factor and basement scaling, and the external exposure from the
// soil layers, the local deposit and the basement floor.
#include <algorithm>

#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "exposure/exposure_tables.h"
#include "exposure/external_terms.h"
#include "exposure/intake_state.h"
#include "ground/concentration_state.h"
#include "ground/zero_limit.h"

namespace kem {

// The shielding factor of a nuclide slot after residence_start_year, then basement_conc(n)
// weighted by the time indoors (and, for a nuclide slot, by the crack and the shielding).
// Defined here: it runs for every slot of every year.
inline void basement_shielding_and_scaling(int n, int year, const DeckValues& deck,
                                           const SlotTable& slots, const ExposureTables& tables,
                                           ConcentrationState& concentrations,
                                           IntakeState& intakes) {
  const bool nuclide = slots.is_nuclide_slot(n);
  if (nuclide && year > deck.residence_start_year) {
    const float a = slots.shallow_exposure_coefficient[n];
    const float b = slots.deep_exposure_coefficient[n];
    intakes.basement_shielding_factor[n] =
        a < b ? non_negative(0.56f - 0.0317f * tables.soil_attenuation[n]) : 0.0f;
  }
  concentrations.basement_conc[n] *= deck.indoor_fraction;
  if (nuclide)
    concentrations.basement_conc[n] *= deck.crack_length * intakes.basement_shielding_factor[n];
}

// external_exposure(n) of the year (0 up to residence_start_year), with the floor shares of
// the year's geometry; the caller adds it to its running sum.
void compute_external_exposure(int n, int year, const DeckValues& deck, const SlotTable& slots,
                               const ExposureTables& tables, const FloorShares& floor,
                               const Layers& layers, IntakeState& intakes);

}  // namespace kem
