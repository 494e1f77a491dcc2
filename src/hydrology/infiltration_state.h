#pragma once
// The climate-driven infiltration model: the climate year as read, the four water stores
// that carry over from hour to hour and from one model year to the next, the year's
// totals and the model's outputs.
#include "ground/dimensions.h"

namespace kem {

inline constexpr int kMonths = 12;
inline constexpr int kDaysPerMonth = 31;  // rows of the temperature and rainfall tables
inline constexpr int kHoursPerDay = 24;

// The climate year of one climate file.
struct ClimateYear {
  Array1<float, kMonths> sunshine{};                    //!< h/d, mean daily sunshine
  Table1<float, kMonths, kDaysPerMonth> temperature{};  //!< degrees C, [month][day]
  // [month][day][hour]: 0.1 mm/h as read; m/h once rescaled to the annual precipitation.
  Array1<Table1<float, kDaysPerMonth, kHoursPerDay>, kMonths> rainfall{};  //!< m/h
  float rainfall_total = 0.0f;  //!< m, R_tot: the file's rainfall of the valid days
};

// The four stores of the ground surface and the top layer.
struct WaterStores {
  float surface_storage = 0.0f;     //!< m, S: ponded water
  float pellicular_deficit = 0.0f;  //!< m, G: depth of soil short of pellicular water
  float gravity_deficit = 0.0f;     //!< m, P: depth of soil drained of gravity water
  float snow_storage = 0.0f;        //!< m, W: water held as snow
};

// Totals of one model year.
struct ModelYearTotals {
  float precipitation = 0.0f;  //!< m
  float evaporation = 0.0f;    //!< m, surface and soil
  float runoff = 0.0f;         //!< m, signed
  float infiltration = 0.0f;   //!< m, drainage out of the bottom of the modelled layer
};

inline constexpr int kMostModelYears = 10;

// What one model year left: its totals, the stores after its last hour and the change of
// its infiltration from the year before (the values of its report block and record).
struct ModelYearRecord {
  ModelYearTotals totals;
  WaterStores stores;
  float change = 0.0f;  //!< m/yr
};

struct InfiltrationState {
  ClimateYear climate;
  WaterStores stores;
  ModelYearTotals year;  // the model year being stepped (after the model: the last one)

  // Outputs of the last model year
  float model_thickness = 0.0f;                      //!< m, H as modelled (at least 1.0 m)
  float top_layer_infiltration = 0.0f;               //!< m/yr
  float annual_precipitation = 0.0f;                 //!< m/yr, the model's own total
  float annual_runoff = 0.0f;                        //!< m/yr, magnitude
  float annual_evaporation = 0.0f;                   //!< m/yr
  float infiltration_change = 0.0f;                  //!< m/yr, C of the last model year
  int model_years = 0;                               //!< years stepped
  Array1<ModelYearRecord, kMostModelYears> years{};  // model years 1..model_years

  // Built-in constants
  float time_step = 1.0f;                          //!< h, "TIME STEP FOR MODEL"
  float snowmelt_coefficient = 3.0480063f;         //!< mm/(degree-day)
  float melt_base = 24.0f;                         //!< degrees F
  float evaporation_coefficient = 5.8333335e-06f;  //!< m/h
  float overland_roughness = 0.05f;                //!< -
  float overland_exponent = 1.667f;                //!< -
  float pellicular_deficit_floor = 1e-30f;         //!< m
  float rainfall_unit = 0.0001f;                   //!< m/h per 0.1 mm/h
  float smallest_thickness = 1.0f;                 //!< m
  float convergence_tolerance = 0.02f;             //!< - of the previous year's infiltration
  int most_model_years = kMostModelYears;          //!< years
};

}  // namespace kem
