// KEM.EFFECTS.csv of a run read back as the table "effects_by_nuclide": the health effects
// of every report year by nuclide and pathway, radon credited to its parent.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "results/results_file.h"
#include "run/effects_reader.h"

namespace kem::app {

using kem::kEffectsTableName;

// The table from the file's text: columns year, nuclide, pathway, then fatal cancer
// (deaths/yr), cancer incidence (cases/yr) and genetic effects (effects/yr), then the part
// of each that came from radon (the library's reader, run/effects_reader.h). A ToolError
// naming the file and line for text that is not such a file.
Table parse_effects(std::string_view text, std::string_view file_name = "KEM.EFFECTS.csv");

// DIR/KEM.EFFECTS.csv checked against the digest that the run record DIR/KEM.RUN.json gives
// it: a ToolError when the file was changed or removed after the run; none when the run
// wrote none (no record, or a record of a version without the file).
std::optional<Table> read_effects(const std::filesystem::path& run_directory);

// `results` with the effects table of `run_directory` placed after the report years' own
// tables (nuclide_genetic_risk), when the run wrote one.
ResultsTables with_effects(ResultsTables results, const std::filesystem::path& run_directory);

}  // namespace kem::app
