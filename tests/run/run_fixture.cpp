#include "run/run_fixture.h"

#include "deck/after_deck.h"
#include "deck/deck_reader.h"
#include "effects/report_year.h"
#include "hydrology/infiltration_step.h"
#include "hydrology/waste_zone_startup.h"
#include "records/format.h"
#include "run/run_sequence.h"
#include "support/test_support.h"
#include "transport/atmospheric_dispersion.h"
#include "transport/daughter_ingrowth.h"
#include "transport/groundwater_paths.h"
#include "transport/initial_dnie_table.h"
#include "transport/soil_loss.h"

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

// The start-up phases in the order of the run sequence; the test
// StartedRun.PhasesByHandMatchTheRunSequence holds the two together.
InProcessRun start_run(std::string_view deck_text, std::string_view name) {
  InProcessRun run = prepare(deck_text, name);
  ModelState& s = *run.state;
  RunUnits& u = *run.units;
  u.deck.open(u.directory / "KEM.INP", "KEM.INP");
  u.report.open(u.directory / "KEM.OUT", "KEM.OUT");
  u.results.open(u.directory / "KEM.GRP", "KEM.GRP");
  static const records::Format kBanner("(/,/,47X,'** LODRIX-NUV-KEM **',/,/,/)");
  u.report.write(kBanner, {});
  read_input_deck(u.deck, u.report, s.deck, s.slots, s.layers);
  derive_occupancy_factor(s.deck);
  derive_mass_numbers(s.slots);
  derive_dispersion_factors(s.deck, s.slots, s.transport, u.report);
  infiltration_step(s.deck, s.layers.geometry, s.water, s.infiltration, u);
  derive_waste_zone_water(s.deck, s.water, u.report, u.results);
  write_initial_transport_table(s.deck, s.slots, s.transport, u.report, u.results);
  derive_soil_loss(s.deck, s.transport);
  write_startup_summary(s.deck, s.slots, s.water, s.transport, u.report, u.results);
  derive_path_decay_factors(s.slots, s.transport);
  derive_dilution_and_demands(s.deck, s.transport);
  assign_chains(s.slots);
  write_initial_dnie_tables(s.deck, s.slots, u.report, u.results);
  return run;
}

void finish_run(InProcessRun& run) {
  write_end_of_run(*run.state, run.units->report, run.units->results);
  close_units(*run.units);
}

std::vector<std::string> records_of(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    out.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

double site_inventory(const Layers& layers, int n) {
  double total = 0.0;
  for (int k = 1; k <= kLayers; ++k) {
    total += static_cast<double>(layers.dissolved_inventory[k][n]);
    total += static_cast<double>(layers.absorbing_inventory[k][n]);
    total += static_cast<double>(layers.solidified_inventory[k][n]);
    total += static_cast<double>(layers.metal_inventory[k][n]);
  }
  return total;
}

}  // namespace kem::test
