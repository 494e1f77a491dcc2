#include "sweep/memory_run.h"

#include "records/errors.h"
#include "results/utf8_text.h"
#include "run/end_of_run.h"
#include "run/model_state.h"
#include "run/run_sequence.h"
#include "run/yearly_step.h"

namespace kem::sweep {
namespace {

std::string trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// As the results reader forms it from the deck of a run directory.
app::RunInfo run_info_of(const ModelState& state) {
  app::RunInfo info;
  const DeckValues& deck = state.deck;
  info.simulation_years = deck.simulation_years;
  info.report_offset = deck.report_offset;
  info.report_interval = deck.report_interval;
  info.population_effect_years = deck.population_effect_years;
  info.infiltration_model = deck.deep_infiltration_fraction <= 0.0f;
  info.radon_group = state.slots.radon_group;
  for (int n = 1; n <= state.slots.nuclide_count; ++n) {
    info.nuclides.push_back(
        app::utf8_text(trimmed(state.slots.nuclide_name[static_cast<std::size_t>(n)].view())));
  }
  return info;
}

}  // namespace

MemoryRun run_in_memory(std::string deck, const std::filesystem::path& deck_directory,
                        const std::filesystem::path& shipped_climate) {
  MemoryRun run;
  auto state = reset_model_state();
  RunUnits units;
  units.directory = deck_directory;
  units.shipped_climate = shipped_climate;
  try {
    units.deck.open_text(std::move(deck), "KEM.INP");
    // The units are never opened: what is written stays in their buffers. Guarded as a
    // run's units are, so a value that is not finite stops the run as it would there.
    units.report.guard_against_non_finite(units.report);
    units.results.guard_against_non_finite(units.report);
    StartUpProblems kept;
    start_up(*state, units, &kept);
    simulate_years(*state, units);
    write_end_of_run(*state, units.report, units.results);
    run.info = run_info_of(*state);
  } catch (const FatalStop& stop) {
    run.result = {Outcome::fatal_stop, stop.what()};
    run.result.stop_reason = stop.reason;
    run.result.stop_report_line = stop.report_line;
  } catch (const InputError& error) {
    run.result = {Outcome::input_error, error.what()};
  } catch (const OutputError& error) {
    run.result = {Outcome::output_error, error.what()};
  }
  units.climate.close();
  units.deck.close();
  run.results_text = units.results.buffer();
  return run;
}

}  // namespace kem::sweep
