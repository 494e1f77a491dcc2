#pragma once
// The order of the phases of one run. The only place that knows it.
#include "run/model_state.h"
#include "run/run_units.h"

namespace kem {

// Runs every phase on a fresh state with the units of `units` (already given their
// directory). Raises FatalStop or InputError; the units keep what was written.
void run_sequence(ModelState& state, RunUnits& units);

}  // namespace kem
