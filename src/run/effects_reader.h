#pragma once
// KEM.EFFECTS.csv read back as the results table "effects_by_nuclide": the health effects
// of every report year by nuclide and pathway, radon credited to its parent.
#include <string_view>
#include <vector>

#include "kem/results.h"

namespace kem {

inline constexpr const char* kEffectsTableName = "effects_by_nuclide";

// The table from the file's text: columns year, nuclide, pathway, then fatal cancer
// (deaths/yr), cancer incidence (cases/yr) and genetic effects (effects/yr), then the part
// of each that came from radon. A ResultsError naming the file and line for text that is
// not such a file.
Table parse_effects_text(std::string_view text, std::string_view file_name = "KEM.EFFECTS.csv");

// Places the effects table among a run's tables: after the report years' own tables (the
// last of them, nuclide_genetic_risk), else at the end.
void place_effects_table(std::vector<Table>& tables, Table effects);

}  // namespace kem
