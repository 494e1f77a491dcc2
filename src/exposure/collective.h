#pragma once
// Collective quantities of the onsite and local populations: the year's, with their
// maxima, and the report-year form handed to the health effects.
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "exposure/intake_state.h"
#include "ground/concentration_state.h"
#include "ground/running_sums.h"

namespace kem {

// The five quantities of the year into the collective arrays, and their maxima (defined
// here: they are formed for every slot of every year).
inline void yearly_collective_quantities(int n, int year, const DeckValues& deck,
                                         const SlotTable& slots,
                                         const ConcentrationState& concentrations,
                                         IntakeState& intakes, RunningSums& sums) {
  const float onsite = deck.onsite_population;
  const float local = deck.local_population;
  intakes.collective_air_conc[n] =
      concentrations.local_air_conc[n] * local + concentrations.onsite_air_conc[n] * onsite;
  intakes.collective_external_exposure[n] = intakes.external_exposure[n];
  intakes.collective_ingestion[n] =
      intakes.local_ingestion_intake[n] * local + intakes.onsite_ingestion_intake[n] * onsite;
  float inhalation =
      intakes.local_inhalation_intake[n] * local + intakes.onsite_inhalation_intake[n] * onsite;
  // Radon indoors is breathed by the residents.
  if (slots.is_radon_slot(n))
    inhalation +=
        concentrations.basement_conc[n] * deck.indoor_fraction * deck.inhalation_rate * onsite;
  intakes.collective_inhalation[n] = inhalation;
  intakes.collective_basement_conc[n] = concentrations.basement_conc[n] * onsite;

  sums.collective_air_conc_max[n].update(intakes.collective_air_conc[n], year);
  sums.collective_external_exposure_max[n].update(intakes.collective_external_exposure[n], year);
  sums.collective_ingestion_max[n].update(intakes.collective_ingestion[n], year);
  sums.collective_inhalation_max[n].update(intakes.collective_inhalation[n], year);
  sums.collective_basement_conc_max[n].update(intakes.collective_basement_conc[n], year);
}

// The report-year form after average_intakes, with the concentration sums holding their
// averages over `years` years and basement_conc(n) the year's.
void report_year_collective_quantities(int n, int years, const DeckValues& deck,
                                       const ConcentrationState& concentrations,
                                       const RunningSums& sums, IntakeState& intakes);

}  // namespace kem
