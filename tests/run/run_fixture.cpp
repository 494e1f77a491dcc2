/*
 * Runs the model inside the test process on a deck written to a fresh directory. Whole runs and
 * stepped runs share one preparation and differ in who drives the phases. After start_run the
 * caller steps the years itself, then calls finish_run to end the files.
 */
#include "run/run_fixture.h"

#include "run/end_of_run.h"
#include "run/run_sequence.h"
#include "support/test_support.h"

namespace kem::test {

namespace {

InProcessRun prepare(std::string_view deck_text, std::string_view name) {
  InProcessRun run;
  run.directory = make_run_directory(name);
  write_file(run.directory / "KEM.INP", deck_text);
  run.state = reset_model_state();
  run.units = std::make_unique<RunUnits>();
  run.units->directory = run.directory;
  return run;
}

void close_units(RunUnits& units) {
  units.climate.close();
  units.deck.close();
  units.report.close();
  units.results.close();
}

}  // namespace

std::string InProcessRun::report() const {
  return read_file(directory / "KEM.OUT");
}

std::string InProcessRun::results() const {
  return read_file(directory / "KEM.GRP");
}

InProcessRun run_whole(std::string_view deck_text, std::string_view name) {
  InProcessRun run = prepare(deck_text, name);
  run_sequence(*run.state, *run.units);
  return run;
}

// The start-up phases of the run sequence, then the years one at a time; the test
// StartedRun.PhasesByHandMatchTheRunSequence holds the two together.
InProcessRun start_run(std::string_view deck_text, std::string_view name) {
  InProcessRun run = prepare(deck_text, name);
  start_up(*run.state, *run.units);
  return run;
}

void finish_run(InProcessRun& run) {
  // The summaries go to the report and results units, so they must be written before those are
  // closed.
  write_end_of_run(*run.state, run.units->report, run.units->results);
  close_units(*run.units);
}

double site_inventory(const Layers& layers, int n) {
  double total = 0.0;
  for (int k = 1; k <= kLayers; ++k) {
    // Layers count from 1, so index 0 is left out. Each term is widened before it is added, so the
    // sum rounds in double precision.
    total += static_cast<double>(layers.dissolved_inventory[k][n]);
    total += static_cast<double>(layers.absorbing_inventory[k][n]);
    total += static_cast<double>(layers.solidified_inventory[k][n]);
    total += static_cast<double>(layers.metal_inventory[k][n]);
  }
  return total;
}

}  // namespace kem::test
