#pragma once
// The order of the phases of one run. The only place that knows it.
#include "ground/run_units.h"
#include "run/model_state.h"

namespace kem {

// The phases before the simulation years: opening the files, the deck and every
// start-up calculation and table.
void start_up(ModelState& state, RunUnits& units);

// Runs every phase on a fresh state with the units of `units` (already given their
// directory). Raises FatalStop or InputError; the units keep what was written.
void run_sequence(ModelState& state, RunUnits& units);

}  // namespace kem
