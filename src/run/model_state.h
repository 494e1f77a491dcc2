#pragma once
// The shared model state of one run: plain structs of fixed-size arrays, one per
// subsystem that writes them. A run owns one ModelState on the heap; a new one is the
// reset, so runs are independent and can be tested in-process.
#include <memory>

#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "effects/effects_by_year.h"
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

// What is fixed once the start-up ends: the deck as read, the slot table, the paths out of
// the site and the tables of the run. The years read it through a const view.
struct RunConstants {
  DeckValues deck;                 // cards 1..28 and the values derived at input
  SlotTable slots;                 // slot table and per-slot deck properties
  TransportState transport;        // delays, path factors, dilution, dispersion, tables
  ExposureTables exposure_tables;  // food-chain decay and soil attenuation of the run
};

// What a year works on and hands to the next (the water balance's start-up values among
// it: infiltration through the cap, the precipitation and runoff fractions, saturation).
struct YearVariables {
  Layers layers;                      // layer geometry and inventories
  InfiltrationState infiltration;     // climate-driven infiltration model
  WaterState water;                   // cap failure, waste-zone water, saturation
  ReleaseState release;               // the year's leaching, erosion, radon and arrivals
  ConcentrationState concentrations;  // water, air, soil and basement concentrations
  FoodState foods;                    // food concentrations from air and irrigation
  IntakeState intakes;                // intakes, exposures, collective quantities
  YearState year;                     // the year's variables of the yearly step
};

// What the run adds up and what it gives: running sums, maxima, aggregates and the
// health effects.
struct RunResults {
  RunningSums sums;               // sums, maxima, aggregates, millennium bins
  EffectsState effects;           // health effects by nuclide, pathway and effect
  EffectsByYear effects_by_year;  // every report year's effects by nuclide and pathway
};

// The whole state of one run, its three lifetimes side by side.
struct ModelState : RunConstants, YearVariables, RunResults {};

// The state as a year's procedures see it: the run's constants read-only. A model state
// converts to it wherever one is given.
struct YearParts {
  const RunConstants& run;
  YearVariables& now;
  RunResults& totals;
  YearParts(ModelState& state) : run(state), now(state), totals(state) {}  // NOLINT
};

// Entry values of a run (zeros and the built-in constants).
std::unique_ptr<ModelState> reset_model_state();

}  // namespace kem
