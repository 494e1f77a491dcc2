// The run report KEM.html: where the results come from, the site in a few numbers, the
// concentrations and the fatal cancer rate over the report years as charts, the key
// end-of-run tables and the deck's inputs; laid out for the screen and for A4 paper.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "report/deck_inputs.h"
#include "report/html_page.h"
#include "results/results_file.h"

namespace kem::app {

html::Page build_run_report(const ResultsTables& results, const DeckInputs& inputs);

// The report years in a line: all of a few, or "1, then every 25 from 25 to 10000".
std::string summarised_years(const std::vector<int>& years);

// The inputs of the deck DIR/KEM.INP whose results `run` describes; a ToolError when the
// deck cannot be read or is no longer the one the results were read with. A deck that the
// run read but the field-by-field reading refuses gives inputs that say why (unavailable).
DeckInputs read_deck_inputs(const std::filesystem::path& run_directory, const RunInfo& run);

// Reads DIR/KEM.INP and DIR/KEM.GRP and writes DIR/KEM.html; returns its path. A
// ToolError for a results file it refuses and for a page it cannot write.
std::filesystem::path write_run_report(const std::filesystem::path& run_directory);

}  // namespace kem::app
