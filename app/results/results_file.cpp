// KEM.GRP of a run directory read with the deck and the run record beside it; the blocks
// are split into tables by the library's reader (run/results_reader.h).
#include "results/results_file.h"

#include <fstream>
#include <sstream>

#include "cli/tool_error.h"
#include "results/effects_table.h"
#include "run/results_reader.h"

namespace kem::app {
namespace {

// The deck's counts as the library's reader takes them.
ResultsLayout layout_of(const RunInfo& run) {
  ResultsLayout layout;
  layout.nuclides = run.nuclides;
  layout.radon_group = run.radon_group;
  layout.infiltration_model = run.infiltration_model;
  layout.simulation_years = run.simulation_years;
  layout.report_offset = run.report_offset;
  layout.report_interval = run.report_interval;
  layout.population_effect_years = run.population_effect_years;
  return layout;
}

std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw ToolError(path.string() + ": cannot read the results file (run the assessment first)");
  }
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

ResultsTables parse_results(std::string_view text, const RunInfo& run, std::string_view file_name) {
  try {
    return ResultsTables(run, parse_results_text(text, layout_of(run), file_name).tables());
  } catch (const ResultsError& error) {
    throw ToolError(error.what());
  }
}

ResultsTables read_results(const std::filesystem::path& run_directory) {
  RunInfo run = read_run_info(run_directory);
  const std::string results = read_text_file(run_directory / "KEM.GRP");
  // Before the blocks are read by the deck's counts: a deck edited after the run would
  // relabel or miscount them.
  run.provenance = check_run_record(run_directory, run.deck_sha256, results);
  return with_effects(parse_results(results, run, "KEM.GRP"), run_directory);
}

}  // namespace kem::app
