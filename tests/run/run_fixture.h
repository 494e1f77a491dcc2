#pragma once
// Whole runs in-process on decks built in the test, with the model state kept for
// inspection: either the run sequence in one call, or its start-up phases followed by
// the years one at a time, so a test can look at the state between two years.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ground/run_units.h"
#include "run/model_state.h"
#include "support/test_support.h"

namespace kem::test {

struct InProcessRun {
  std::unique_ptr<ModelState> state;
  std::unique_ptr<RunUnits> units;
  std::filesystem::path directory;

  std::string report() const;   // KEM.OUT as written so far
  std::string results() const;  // KEM.GRP as written so far
};

// The whole run sequence on `deck_text` in a fresh directory named `name`.
InProcessRun run_whole(std::string_view deck_text, std::string_view name);

// The phases before the first year; the units stay open.
InProcessRun start_run(std::string_view deck_text, std::string_view name);
// The end-of-run summaries and the closing of the units, after the last year.
void finish_run(InProcessRun& run);

// The twelve inventories of slot n summed in double precision.
double site_inventory(const Layers& layers, int n);

}  // namespace kem::test
