#pragma once
// What people receive: the intakes of one onsite resident and of one member of the local
// population, the external exposure, and the collective quantities of a year or of a
// summary period (the health effects read the latter).
#include "ground/dimensions.h"

namespace kem {

struct IntakeState {
  PerSlot<float> local_soil_conc{};            //!< Bq/kg, the year's local deposit
  PerSlot<float> onsite_ingestion_intake{};    //!< Bq/yr
  PerSlot<float> onsite_inhalation_intake{};   //!< Bq/yr (radon slots: Bq/m^3)
  PerSlot<float> local_ingestion_intake{};     //!< Bq/yr
  PerSlot<float> local_inhalation_intake{};    //!< Bq/yr (radon slots: Bq/m^3)
  PerSlot<float> basement_shielding_factor{};  //!< -
  PerSlot<float> external_exposure{};          //!< person-Bq/m^3 (soil exposure)

  // Collective quantities: the year's in the exposure pass, then the report-year or
  // end-of-run form just before the health effects.
  PerSlot<float> collective_air_conc{};           //!< person-Bq/m^3
  PerSlot<float> collective_external_exposure{};  //!< person-Bq/m^3
  PerSlot<float> collective_ingestion{};          //!< person-Bq/yr
  PerSlot<float> collective_inhalation{};         //!< person-Bq/yr
  PerSlot<float> collective_basement_conc{};      //!< person-Bq/m^2 (radon: person-Bq/m^3)
};

}  // namespace kem
