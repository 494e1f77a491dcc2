#pragma once
// The year's release from the site per slot: leaching, erosion and runoff into the
// stream, the release rate to the air, and the table of arrivals at the boundary well.
#include "ground/dimensions.h"

namespace kem {

struct ReleaseState {
  PerSlot<float> leached_to_aquifer{};        //!< Bq in the year
  PerSlot<float> site_overflow{};             //!< Bq in the year
  PerSlot<float> pore_water_conc{};           //!< Bq/m^3, water leaving the active layer
  PerSlot<float> stream_input_onsite{};       //!< Bq in the year
  PerSlot<float> stream_input_local{};        //!< Bq in the year
  PerSlot<float> atmospheric_release_rate{};  //!< Bq/s
  //! Bq arriving at the boundary well, [slot][year 0..10000]; cells are drawn down and
  //! reused for the population well.
  PerSlot<PerYear<float>> aquifer_arrival{};
  float air_box_height = 2.0f;  //!< m, the air box over the site
};

}  // namespace kem
