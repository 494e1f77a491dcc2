#pragma once
// The year's concentrations in water, air, surface soil and on the basement floor.
#include "ground/dimensions.h"

namespace kem {

struct ConcentrationState {
  PerSlot<float> onsite_well_conc{};    //!< Bq/m^3, boundary well
  PerSlot<float> local_well_conc{};     //!< Bq/m^3, population well
  PerSlot<float> onsite_stream_conc{};  //!< Bq/m^3
  PerSlot<float> local_stream_conc{};   //!< Bq/m^3
  PerSlot<float> onsite_air_conc{};     //!< Bq/m^3
  PerSlot<float> local_air_conc{};      //!< Bq/m^3
  PerSlot<float> surface_soil_conc{};   //!< Bq/kg, active layer
  //! Bq/m^2 on the basement floor for a nuclide slot; Bq/m^3 indoor radon for a radon slot
  PerSlot<float> basement_conc{};
};

}  // namespace kem
