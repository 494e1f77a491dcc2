// The run report KEM.html: the site in a few numbers, the concentrations and the fatal
// cancer rate over the report years as charts, and the key end-of-run tables.
#pragma once

#include <filesystem>

#include "report/html_page.h"
#include "results/results_file.h"

namespace kem::app {

html::Page build_run_report(const ResultsTables& results);

// Reads DIR/KEM.INP and DIR/KEM.GRP and writes DIR/KEM.html; returns its path. A
// ToolError for a results file it refuses and for a page it cannot write.
std::filesystem::path write_run_report(const std::filesystem::path& run_directory);

}  // namespace kem::app
