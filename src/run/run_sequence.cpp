// The phases of one run, in their order.
#include "run/run_sequence.h"

#include "deck/deck_reader.h"
#include "deck/mass_numbers.h"
#include "deck/occupancy_factor.h"
#include "hydrology/infiltration_step.h"
#include "hydrology/waste_zone_startup.h"
#include "records/format.h"
#include "run/end_of_run.h"
#include "run/yearly_step.h"
#include "transport/atmospheric_dispersion.h"
#include "transport/daughter_ingrowth.h"
#include "transport/groundwater_paths.h"
#include "transport/initial_dnie_table.h"
#include "transport/path_factors.h"
#include "transport/soil_loss.h"
#include "transport/startup_summary.h"
#include "transport/stream_flow_check.h"
#include "transport/transport_tables.h"

namespace kem {

void prepare_deck(ModelState& state, RunUnits& units, StartUpProblems* kept) {
  // Input deck and its echo. The echo shows values derived at input before the deck
  // checks run; one that is not finite is left out with its error line, and the run stops
  // with the checks' lines when they find the cause, else right after the deck.
  units.report.context().enter("INPUT ECHO");
  units.report.defer_non_finite_stop();
  read_input_deck(units.deck, units.report, state.deck, state.slots, state.layers,
                  kept != nullptr ? &kept->deck_problems : nullptr);
  units.report.end_deferred_stop();
  if (kept != nullptr) kept->deck_read = true;
  // Occupancy factor and mass numbers.
  derive_occupancy_factor(state.deck);
  derive_mass_numbers(state.slots);
  // Atmospheric dispersion factors.
  derive_dispersion_factors(state.deck, state.slots, state.transport, units.report,
                            kept != nullptr ? &kept->dispersion : nullptr);
}

void start_up(ModelState& state, RunUnits& units, StartUpProblems* kept) {
  // Files and banner: the deck, the report and the results file in this order. A missing
  // deck ends the run before the report and the results file are touched.
  if (!units.deck.is_open()) units.deck.open(units.directory / "KEM.INP", "KEM.INP");
  if (kept == nullptr) {
    if (!units.in_memory) {
      units.report.open(units.directory / "KEM.OUT", "KEM.OUT");
      units.results.open(units.directory / "KEM.GRP", "KEM.GRP");
    }
    // No value that is not finite is ever written by a run.
    units.report.guard_against_non_finite(units.report);
    units.results.guard_against_non_finite(units.report);
  }
  static const records::Format kBanner("(/,/,47X,'** LODRIX-NUV-KEM **',/,/,/)");
  units.report.write(kBanner, {});

  prepare_deck(state, units, kept);
  // Infiltration: the water through the cover, from the deck or the climate file.
  infiltration_step(state.deck, state.layers.geometry, state.water, state.infiltration, units,
                    kept != nullptr ? &kept->climate_problems : nullptr);
  // Waste-zone water.
  derive_waste_zone_water(state.deck, state.water, units.report, units.results);
  // Initial transport table.
  write_initial_transport_table(state.deck, state.water, state.slots, state.transport, units.report,
                                units.results);
  // Soil loss and the start-up summary.
  derive_soil_loss(state.deck, state.transport);
  write_startup_summary(state.slots, state.water, state.transport, units.report, units.results);
  // Path decay factors, dilution volumes, demands.
  derive_path_decay_factors(state.slots, state.transport);
  derive_dilution_and_demands(state.deck, state.transport);
  check_stream_flow(state.transport, units.report,
                    kept != nullptr ? &kept->stream_problems : nullptr);
  // Chains and the initial in-growth tables.
  assign_chains(state.slots);
  write_initial_dnie_tables(state.deck, state.slots, units.report, units.results);
  // The tables of the run, from what the start-up has set: formed once, read every year.
  build_transport_tables(state.deck, state.slots, state.transport);
  build_exposure_tables(state.deck, state.slots, state.exposure_tables);
}

void run_sequence(ModelState& state, RunUnits& units) {
  start_up(state, units);
  // The simulation years.
  simulate_years(state, units);
  // End-of-run summaries, residual release, the closing record.
  write_end_of_run(state, units.report, units.results);

  // Closing of the climate file, the deck, the report and the results file in this order.
  units.climate.close();
  units.deck.close();
  units.report.close();
  units.results.close();
}

}  // namespace kem
