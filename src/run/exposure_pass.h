#pragma once
// The exposure pass of a year over all slots, and the running averages of a report year.
#include "run/model_state.h"

namespace kem {

// Step 9 of the year: root-zone weighting, food chains, water for food and drinking,
// intakes, shielding, external exposure, collective quantities and their maxima, flush.
void exposure_pass(ModelState& state, int year);

// Step 10.3 of a report year up to (not including) the report-year health effects: keeps
// the radon and food values, averages the sums, forms the average intakes and the
// report-year collective quantities, restores what it kept.
void report_year_averages(ModelState& state, int year);

}  // namespace kem
