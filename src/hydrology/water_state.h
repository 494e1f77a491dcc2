#pragma once
// The water of the waste zone: what enters through the cap, what the waste holds from
// year to year, and what leaves it downward and over the rim of the site.
#include "ground/dimensions.h"

namespace kem {

struct WaterState {
  float top_layer_infiltration = 0.0f;  //!< m/yr, water entering through the intact cap
  float waste_infiltration = 0.0f;      //!< m/yr, this year's inflow (run average before the years)
  float cap_failure_this_year = 0.0f;   //!< -, failed fraction of the cap
  float waste_water_volume = 0.0f;      //!< m^3, water held in the waste zone (carried over)
  float aquifer_water_volume = 0.0f;    //!< m^3, this year's water leaving downward
  float overflow_volume = 0.0f;         //!< m^3, this year's water overflowing the site
  float waste_water_depth = 0.0f;       //!< m, depth of the water in the waste zone

  // Set by the start-up from the deck (which stays as read) and fixed for the run.
  float annual_precipitation = 0.0f;     //!< m/yr, the deck's, or the infiltration model's
  float runoff_fraction_top = 0.0f;      //!< -, of the precipitation, off the cap
  float runoff_fraction_natural = 0.0f;  //!< -, of precipitation and irrigation, off bare soil
  float degree_of_saturation = 0.0f;     //!< -, below the waste (derived when the deck has <= 0)
  float vertical_water_velocity = 0.0f;  //!< m/yr, below the waste
};

}  // namespace kem
