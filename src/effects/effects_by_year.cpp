/*
 * Appends a report year to the flat arrays of EffectsByYear: the nuclides' effects are copied in
 * the kept order, then the part credited from radon is stored beside them under the parent's own
 * entry.
 */
#include "effects/effects_by_year.h"

#include "ground/zero_limit.h"

namespace kem {
namespace {

// The held order of pathways and effects for the kept order of effects_by_year.h.
constexpr int kHeldPathway[kYearPathways] = {kIngestion, kInhalation, kAirImmersion,
                                             kGroundSurface};
constexpr int kHeldEffect[kYearEffects] = {kFatalEffect, kIncidenceEffect, kGeneticEffect};

}  // namespace

void add_report_year_effects(int year, const SlotTable& slots, const EffectsState& effects,
                             EffectsByYear& by_year) {
  const int nn = slots.last_nuclide_slot();
  by_year.nuclide_count = nn;
  const std::size_t row = by_year.years.size();
  by_year.years.push_back(year);
  // The index just past the new year is the size needed: two nuclides and a second year give 2 * 2
  // * 4 * 3 = 48. It depends on nuclide_count, which is therefore set first and has to stay the
  // same for all years.
  const std::size_t size = by_year.index(row + 1, 0, 0, 0);
  by_year.values.resize(size, 0.0f);
  by_year.from_radon.resize(size, 0.0f);
  for (int n = 1; n <= nn; ++n) {
    for (int p = 0; p < kYearPathways; ++p) {
      for (int e = 0; e < kYearEffects; ++e) {
        by_year.values[by_year.index(row, n - 1, p, e)] =
            effects.health_effect[n][kHeldEffect[e]][kHeldPathway[p]];
      }
    }
  }
  if (!slots.radon_group) return;
  // What the crediting added: the non-negative part of the radon slot's entry.
  for (int k = 1; k <= kRadonParents; ++k) {
    const int parent = slots.radon_parent_slot[k];
    // An absent parent has no entry to add to; parent - 1 would be -1.
    if (parent == 0) continue;
    const int r = nn + k;
    for (int p = 0; p < kYearPathways; ++p) {
      for (int e = 0; e < kYearEffects; ++e) {
        by_year.from_radon[by_year.index(row, parent - 1, p, e)] +=
            non_negative(effects.health_effect[r][kHeldEffect[e]][kHeldPathway[p]]);
      }
    }
  }
}

}  // namespace kem
