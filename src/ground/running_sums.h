#pragma once
// What the run keeps over its years: running sums of the yearly values (averages once
// divided by a number of years), maxima with their years, the aggregate activities and
// the millennium bins of the activity that leaves the basin.
#include "ground/dimensions.h"

namespace kem {

// A maximum and the year it was reached; replaced only by a strictly greater value.
struct Maximum {
  float value = 0.0f;  //!< unit of the quantity
  int year = 0;        //!< year, 0 when never set
  void update(float v, int y) {
    if (v > value) {
      value = v;
      year = y;
    }
  }
};

struct RunningSums {
  // Running sums over years 1..current year.
  PerSlot<float> onsite_well_conc_sum{};    //!< Bq/m^3 x yr
  PerSlot<float> onsite_stream_conc_sum{};  //!< Bq/m^3 x yr
  PerSlot<float> onsite_air_conc_sum{};     //!< Bq/m^3 x yr
  PerSlot<float> surface_soil_conc_sum{};   //!< Bq/kg x yr
  PerSlot<float> local_well_conc_sum{};     //!< Bq/m^3 x yr
  PerSlot<float> local_stream_conc_sum{};   //!< Bq/m^3 x yr
  PerSlot<float> local_air_conc_sum{};      //!< Bq/m^3 x yr
  PerSlot<float> external_exposure_sum{};   //!< exposure x yr
  PerSlot<float> basement_conc_sum{};       //!< Bq/m^2 (radon slots Bq/m^3) x yr
  PerSlot<float> air_deposit_sum{};         //!< as air_deposit_year x yr
  PerSlot<float> irr_deposit_sum{};         //!< as irr_deposit_year x yr
  PerSlot<float> root_zone_conc_sum{};      //!< Bq/kg x yr, never divided in place

  // Maxima with their years.
  PerSlot<Maximum> onsite_well_conc_max{};              //!< Bq/m^3
  PerSlot<Maximum> onsite_stream_conc_max{};            //!< Bq/m^3
  PerSlot<Maximum> onsite_air_conc_max{};               //!< Bq/m^3
  PerSlot<Maximum> local_well_conc_max{};               //!< Bq/m^3
  PerSlot<Maximum> local_stream_conc_max{};             //!< Bq/m^3
  PerSlot<Maximum> local_air_conc_max{};                //!< Bq/m^3
  PerSlot<Maximum> collective_air_conc_max{};           //!< person-Bq/m^3
  PerSlot<Maximum> collective_external_exposure_max{};  //!< person-Bq/m^3
  PerSlot<Maximum> collective_ingestion_max{};          //!< person-Bq/yr
  PerSlot<Maximum> collective_inhalation_max{};         //!< person-Bq/yr
  PerSlot<Maximum> collective_basement_conc_max{};      //!< person-Bq/m^3

  // Aggregate activities over the simulation.
  PerSlot<float> pumped_from_wells{};       //!< Bq
  PerSlot<float> pumped_from_stream{};      //!< Bq
  PerSlot<float> left_site_bottom{};        //!< Bq
  PerSlot<float> overflowed_site{};         //!< Bq
  PerSlot<float> released_to_atmosphere{};  //!< Bq
  PerSlot<float> released_from_basin{};     //!< Bq

  // Activity leaving the basin with the stream, by millennium (bins 1..10; bin 11 in
  // transit in year 10000), and the same weighted by the ingestion in-growth factor.
  PerSlot<Array1<double, kBins>> millennium_release{};       //!< Bq
  PerSlot<Array1<double, kBins>> millennium_release_dnie{};  //!< Bq
};

}  // namespace kem
