#pragma once
// Collective quantities of the onsite and local populations: the year's, with their
// maxima, and the report-year form handed to the health effects.
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "exposure/concentration_state.h"
#include "exposure/intake_state.h"
#include "run/running_sums.h"

namespace kem {

// The five quantities of the year into the collective arrays, and their maxima.
void yearly_collective_quantities(int n, int year, const DeckValues& deck, const SlotTable& slots,
                                  const ConcentrationState& concentrations, IntakeState& intakes,
                                  RunningSums& sums);

// The report-year form after average_intakes, with the concentration sums holding their
// averages over `years` years and basement_conc(n) the year's.
void report_year_collective_quantities(int n, int years, const DeckValues& deck,
                                       const ConcentrationState& concentrations,
                                       const RunningSums& sums, IntakeState& intakes);

}  // namespace kem
