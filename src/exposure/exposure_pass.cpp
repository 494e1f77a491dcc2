/*
 * Leaves the model state unchanged: both functions ignore their arguments.
 */
#include "exposure/exposure_pass.h"

namespace kem {

void exposure_pass(ModelState& state, int year) {
  (void)state;
  (void)year;
}

void report_year_averages(ModelState& state, int year) {
  (void)state;
  (void)year;
}

}  // namespace kem
