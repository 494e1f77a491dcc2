#pragma once
// The health effects of every report year by nuclide, pathway and effect, as the report
// year's health_effects_summary forms them (after radon is credited to its parents),
// kept for the run's results beside the report and the results file.
#include <cstddef>
#include <vector>

#include "deck/slot_table.h"
#include "effects/effects_state.h"

namespace kem {

// The pathways and effects of one nuclide's entry, in the order of the report's risk
// summary: ingestion, inhalation, air immersion, ground surface; fatal cancer, cancer
// incidence, genetic effect.
inline constexpr int kYearPathways = 4;
inline constexpr int kYearEffects = 3;

struct EffectsByYear {
  int nuclide_count = 0;   //!< user nuclides of each year's entry
  std::vector<int> years;  //!< report years, in the order they ran
  //! [year][nuclide 0..N-1][pathway][effect]: deaths/yr, cases/yr, effects/yr; the parent's
  //! share of its radon included
  std::vector<float> values;
  //! the part of `values` credited from the nuclide's radon slot (0 for other nuclides)
  std::vector<float> from_radon;

  std::size_t index(std::size_t year, int nuclide, int pathway, int effect) const {
    return ((year * static_cast<std::size_t>(nuclide_count) + static_cast<std::size_t>(nuclide)) *
                kYearPathways +
            static_cast<std::size_t>(pathway)) *
               kYearEffects +
           static_cast<std::size_t>(effect);
  }
  float value(std::size_t year, int nuclide, int pathway, int effect) const {
    return values[index(year, nuclide, pathway, effect)];
  }
  float radon_part(std::size_t year, int nuclide, int pathway, int effect) const {
    return from_radon[index(year, nuclide, pathway, effect)];
  }
};

// Appends `year` with the user nuclides' entries of `effects` as the report year's
// summary left them.
void add_report_year_effects(int year, const SlotTable& slots, const EffectsState& effects,
                             EffectsByYear& by_year);

}  // namespace kem
