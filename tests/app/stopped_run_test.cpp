// A run that the guard against values that are not finite stopped in its years leaves a
// results file without its closing record: the results reader, `kem export` and
// `kem report` each refuse it and say why.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/tool_run.h"
#include "cli/cli.h"
#include "cli/tool_error.h"
#include "ground/run_units.h"
#include "records/errors.h"
#include "results/results_file.h"
#include "run/model_state.h"
#include "run/run_sequence.h"
#include "run/yearly_step.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

// small_site with the SR-90 of the top layer made NaN after year 3: the guard stops the
// run in report year 5.
fs::path guard_stopped_run(std::string_view name) {
  const fs::path dir = test::make_run_directory(name);
  fs::copy_file(test::reference_case("small_site") / "KEM.INP", dir / "KEM.INP");
  auto state = reset_model_state();
  RunUnits units;
  units.directory = dir;
  std::string reason;
  try {
    start_up(*state, units);
    for (int y = 1; y <= state->deck.simulation_years; ++y) {
      simulate_year(*state, units, y);
      if (y == 3)
        state->layers.absorbing_inventory[kTop][2] = std::numeric_limits<float>::quiet_NaN();
    }
  } catch (const FatalStop& stop) {
    reason = stop.reason;
  }
  units.report.close();
  units.results.close();
  EXPECT_EQ(reason, "NON-FINITE RESULT IN YEAR 5, NUCLIDE TRANSPORT INFORMATION, SR-90, KEM.OUT");
  return dir;
}

using CliRun = test::ToolRun;

CliRun kem_tool(std::vector<std::string> args) {
  return test::run_tool(std::move(args));
}

constexpr std::string_view kMissing =
    "KEM.GRP: the closing record (tab, 0.0, quote) is missing: the run did not complete";

TEST(StoppedRun, ReaderExportAndReportRefuseItsResultsFile) {
  const fs::path dir = guard_stopped_run("guard-stopped");
  try {
    read_results(dir);
    ADD_FAILURE() << "the results file was read";
  } catch (const ToolError& e) {
    EXPECT_NE(std::string(e.what()).find(kMissing), std::string::npos) << e.what();
  }
  struct Row {
    int line;
    std::vector<std::string> args;
    std::string prefix;
  } rows[] = {
      {__LINE__, {"export", dir.string(), "--out", (dir / "export").string()}, "kem export: "},
      {__LINE__,
       {"export", dir.string(), "--format", "json", "--out", (dir / "json").string()},
       "kem export: "},
      {__LINE__, {"report", dir.string()}, "kem report: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const CliRun run = kem_tool(row.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(row.prefix + std::string(kMissing)), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir / "KEM.html"));
  EXPECT_FALSE(fs::exists(dir / "export" / "KEM.csv"));
}

}  // namespace
}  // namespace kem::app
