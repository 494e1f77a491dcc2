#pragma once
// The grand totals of the summary of health impacts: the population's effects over the
// years the deck names, then the residual radioactivity's added. The summary prints them
// and the run's summary line gives the health effects' one.
#include "effects/effects_state.h"

namespace kem {

struct GrandTotal {
  float population;  //!< effects of the populations over the years (single precision)
  double total;      //!< with the residual radioactivity's (double precision)
};

// `rate` effects per year over `years` years, then `residual` added.
inline GrandTotal grand_total(float rate, int years, double residual) {
  const float population = static_cast<float>(years) * rate;
  return {population, static_cast<double>(population) + residual};
}

// The grand total of health effects (fatal cancers) of a run.
inline double grand_total_health_effects(const EffectsState& effects, int years) {
  return grand_total(effects.total_fatal, years, effects.residual_effects_total).total;
}

}  // namespace kem
