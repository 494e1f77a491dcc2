#include "run/yearly_step.h"

namespace kem {

void simulate_years(ModelState& state, RunUnits& units) {
  for (int y = 1; y <= state.deck.simulation_years; ++y) simulate_year(state, units, y);
}

void simulate_year(ModelState& state, RunUnits& units, int year) {
  (void)state, (void)units, (void)year;
}

}  // namespace kem
