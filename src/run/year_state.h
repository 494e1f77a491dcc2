#pragma once
// The variables of the year being simulated, kept by the yearly step.
#include "deck/layers.h"
#include "ground/dimensions.h"

namespace kem {

struct YearState {
  int current_year = 0;            //!< year
  float current_year_real = 0.0f;  //!< year, as a real
  // The geometry every slot of a pass starts from; erosion changes the live one per slot.
  LayerGeometry saved_layer_geometry;
  float resuspension_factor = 0.0f;  //!< 1/m
  float runoff_volume = 0.0f;        //!< m^3, runoff to the stream in the year
  // Radon accumulators of the year, summed over the radon slots.
  float outdoor_radon_flux = 0.0f;           //!< Bq/m^2/s
  float indoor_radon_diffusive_flux = 0.0f;  //!< Bq/m^2/s
  float indoor_radon_advective_flow = 0.0f;  //!< Bq/s
  bool outflow_warning_written = false;      //!< the outflow warning went to the report
};

}  // namespace kem
