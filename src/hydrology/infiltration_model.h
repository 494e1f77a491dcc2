#pragma once
// The climate-driven infiltration model: an hourly water balance of the ground surface,
// the snow and the pellicular and gravity water of the top layer, stepped through the
// climate year until the annual infiltration settles.
#include <vector>

#include "deck/deck_problem.h"
#include "deck/deck_values.h"
#include "ground/run_units.h"
#include "hydrology/infiltration_state.h"

namespace kem {

// What one hour step needs of the soil and of the model's set-up.
struct HourParameters {
  float permeability = 0.0f;                //!< m/h, K
  float gravity_porosity = 0.0f;            //!< -, n_g
  float pellicular_porosity = 0.0f;         //!< -, n_p
  float upward_diffusivity = 0.0f;          //!< m^2/h, D
  float upward_conductivity = 0.0f;         //!< m/h, K_up
  float thickness = 0.0f;                   //!< m, H
  float overland_coefficient = 0.0f;        //!< m^2/h, a_q
  float slope_length = 0.0f;                //!< m, L
  float time_step = 1.0f;                   //!< h
  float overland_exponent = 1.667f;         //!< -
  float pellicular_deficit_floor = 1e-30f;  //!< m
};

// The split of the hour's water at the surface and the drainage of the layer.
struct SurfacePartition {
  float surface_evaporation = 0.0f;  //!< m/h, e_s
  float soil_evaporation = 0.0f;     //!< m/h, e_p
  float pellicular_recharge = 0.0f;  //!< m/h, r_p
  float gravity_recharge = 0.0f;     //!< m/h, r_g
  float drainage = 0.0f;             //!< m/h, d
};

struct HourFluxes {
  float surface_evaporation = 0.0f;  //!< m/h
  float soil_evaporation = 0.0f;     //!< m/h
  float drainage = 0.0f;             //!< m/h
  float runoff = 0.0f;               //!< m/h, signed
};

// The set-up of the hour step from the deck's soil values and the modelled thickness
// (the thickness floor applied).
HourParameters hour_parameters(const DeckValues& deck, const InfiltrationState& model,
                               float model_thickness);

// Potential evaporation of a day, m/h, the same for its 24 hours.
float potential_evaporation(float sunshine, float temperature, float coefficient);

// Snow and melt of one hour: returns the water input w (m) and updates the snow.
float snow_and_water_input(float rain, float temperature, const InfiltrationState& model,
                           float& snow_storage);

SurfacePartition surface_partition(const HourParameters& p, float water_input,
                                   float potential_evaporation, const WaterStores& before);

// One hour: the partition, the surface storage by fourth-order Runge-Kutta, and the two
// deficits. Updates S, G and P.
HourFluxes infiltration_hour_step(const HourParameters& p, float water_input,
                                  float potential_evaporation, WaterStores& stores);

// The 8760 hours of one model year from the stores as the previous year left them.
void simulate_model_year(const HourParameters& p, const InfiltrationState& model,
                         const ClimateYear& climate, WaterStores& stores, ModelYearTotals& year);

// Reads the climate file of `deck.climate_option` from the run directory (or from the
// units' shipped_climate: climate_directory_for), rescales its
// rainfall to `deck.annual_precipitation`, and repeats the climate year until the annual
// infiltration settles (never after the first year, at most ten years). Writes its report
// lines and one results-file record per model year; leaves the outputs of the last year in
// `model` (top_layer_infiltration, annual_precipitation, annual_runoff,
// annual_evaporation). The climate file's problem is also added to `kept` when given.
void infiltration_model(const DeckValues& deck, float model_thickness, InfiltrationState& model,
                        RunUnits& units, std::vector<DeckProblem>* kept = nullptr);

}  // namespace kem
