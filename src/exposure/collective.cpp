/*
 * Weights a slot's averaged air concentrations and intakes by the onsite and local populations and
 * stores the collective values in IntakeState; basement air counts for onsite residents only.
 */
#include "exposure/collective.h"

namespace kem {

void report_year_collective_quantities(int n, int years, const DeckValues& deck,
                                       const ConcentrationState& concentrations,
                                       const RunningSums& sums, IntakeState& intakes) {
  const float onsite = deck.onsite_population;
  const float local = deck.local_population;
  intakes.collective_air_conc[n] =
      sums.local_air_conc_sum[n] * local + sums.onsite_air_conc_sum[n] * onsite;
  // Still a sum over the years, unlike the air concentrations, so it is averaged here; years must
  // not be 0.
  intakes.collective_external_exposure[n] =
      sums.external_exposure_sum[n] / static_cast<float>(years);
  intakes.collective_ingestion[n] =
      intakes.local_ingestion_intake[n] * local + intakes.onsite_ingestion_intake[n] * onsite;
  intakes.collective_inhalation[n] =
      intakes.local_inhalation_intake[n] * local + intakes.onsite_inhalation_intake[n] * onsite;
  intakes.collective_basement_conc[n] = concentrations.basement_conc[n] * onsite;
}

}  // namespace kem
