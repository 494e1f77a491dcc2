#pragma once
// One simulation year, and the years 1..simulation_years. The only place that knows the
// order of the calls within a year.
#include "run/model_state.h"
#include "run/run_units.h"

namespace kem {

void simulate_years(ModelState& state, RunUnits& units);
void simulate_year(ModelState& state, RunUnits& units, int year);

}  // namespace kem
