// The climate file the samples of a sweep may read: the one the base deck's climate
// option names (the option is an integer field, the same in every sample). It is read
// once and written into the directory of each sample that runs the infiltration model.
#pragma once

#include <filesystem>
#include <string>

#include "sweep/sweep_plan.h"

namespace kem::sweep {

struct ClimateSupply {
  std::string file_name;  // INFIL.HS, INFIL.HN, INFIL.AS, INFIL.AN or INFIL.INP
  std::string bytes;
  bool found = false;  // false: the runs that need it report the missing file
};

// Beside the base deck first; a regional file (options 1 to 4) the base deck's directory
// lacks comes from `climate_directory`, as `kem run` supplies it. The user's INFIL.INP
// only ever comes from beside the base deck.
ClimateSupply climate_supply(const BaseDeck& deck, const std::filesystem::path& climate_directory);

// Whether sample i runs the infiltration model: its deep_infiltration_fraction, sampled
// or as the base deck gives it, is 0 or less (or unreadable, which the run reports).
bool sample_needs_climate(const SweepPlan& plan, int sample);

}  // namespace kem::sweep
