#include "exposure/collective.h"

namespace kem {

void yearly_collective_quantities(int n, int year, const DeckValues& deck, const SlotTable& slots,
                                  const ConcentrationState& concentrations, IntakeState& intakes,
                                  RunningSums& sums) {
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

void report_year_collective_quantities(int n, int years, const DeckValues& deck,
                                       const ConcentrationState& concentrations,
                                       const RunningSums& sums, IntakeState& intakes) {
  const float onsite = deck.onsite_population;
  const float local = deck.local_population;
  intakes.collective_air_conc[n] =
      sums.local_air_conc_sum[n] * local + sums.onsite_air_conc_sum[n] * onsite;
  intakes.collective_external_exposure[n] =
      sums.external_exposure_sum[n] / static_cast<float>(years);
  intakes.collective_ingestion[n] =
      intakes.local_ingestion_intake[n] * local + intakes.onsite_ingestion_intake[n] * onsite;
  intakes.collective_inhalation[n] =
      intakes.local_inhalation_intake[n] * local + intakes.onsite_inhalation_intake[n] * onsite;
  intakes.collective_basement_conc[n] = concentrations.basement_conc[n] * onsite;
}

}  // namespace kem
