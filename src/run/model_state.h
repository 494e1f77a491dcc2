#pragma once
// The shared model state of one run: plain structs of fixed-size arrays, one per
// subsystem that writes them. A run owns one ModelState on the heap; a new one is the
// reset, so runs are independent and can be tested in-process.
#include <memory>

#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "effects/effects_state.h"
#include "exposure/exposure_tables.h"
#include "exposure/food_state.h"
#include "exposure/intake_state.h"
#include "ground/concentration_state.h"
#include "ground/running_sums.h"
#include "hydrology/infiltration_state.h"
#include "hydrology/water_state.h"
#include "run/year_state.h"
#include "transport/release_state.h"
#include "transport/transport_state.h"

namespace kem {

struct ModelState {
  DeckValues deck;                    // cards 1..28 and the values derived at input
  SlotTable slots;                    // slot table and per-slot deck properties
  Layers layers;                      // layer geometry and inventories
  InfiltrationState infiltration;     // climate-driven infiltration model
  WaterState water;                   // cap failure, waste-zone water, saturation
  TransportState transport;           // delays, path factors, dilution, dispersion, chains
  ReleaseState release;               // the year's leaching, erosion, radon and arrivals
  ConcentrationState concentrations;  // water, air, soil and basement concentrations
  FoodState foods;                    // food concentrations from air and irrigation
  IntakeState intakes;                // intakes, exposures, collective quantities
  ExposureTables exposure_tables;     // food-chain decay and soil attenuation of the run
  RunningSums sums;                   // sums, maxima, aggregates, millennium bins
  YearState year;                     // the year's variables of the yearly step
  EffectsState effects;               // health effects by nuclide, pathway and effect
};

// Entry values of a run (zeros, the in-growth factors 1.0 and the built-in constants).
std::unique_ptr<ModelState> reset_model_state();

}  // namespace kem
