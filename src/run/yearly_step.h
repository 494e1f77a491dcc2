#pragma once
// One simulation year, and the years 1..simulation_years. The only place that knows the
// order of the calls within a year.
#include "ground/run_units.h"
#include "run/model_state.h"

namespace kem {

// Year 1, and every year y with (y - report_offset) divisible by report_interval.
bool is_report_year(int year, int report_offset, int report_interval);

void simulate_years(const YearParts& state, RunUnits& units);
void simulate_year(const YearParts& state, RunUnits& units, int year);

}  // namespace kem
