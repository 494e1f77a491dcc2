#pragma once
// The exposure pass of a year over all slots, and the running averages of a report year.
#include "run/model_state.h"

namespace kem {

// The year's exposure pass, after the transport pass: root-zone weighting, food chains,
// water for food and drinking, intakes, shielding, external exposure, collective
// quantities and their maxima, flush.
void exposure_pass(const YearParts& state, int year);

// The averages of a report year, after its annual summary and before its health
// effects: keeps the radon and food values, averages the sums, forms the average intakes
// and the report-year collective quantities, restores what it kept.
void report_year_averages(const YearParts& state, int year);

}  // namespace kem
