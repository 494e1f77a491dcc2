// The run of a deck held in memory: the units are never opened, the report's records are
// counted and dropped unless kept, and the results come back as the tables of the
// results file's text, read as a reader of KEM.GRP reads them.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "effects/grand_total.h"
#include "hydrology/climate_file.h"
#include "kem/kem.h"
#include "records/errors.h"
#include "records/sha256.h"
#include "run/api_climate.h"
#include "run/effects_file.h"
#include "run/effects_reader.h"
#include "run/model_state.h"
#include "run/outcome_name.h"
#include "run/results_reader.h"
#include "run/run_in_directory.h"
#include "run/run_record.h"
#include "run/run_sequence.h"

namespace kem {
namespace {

void set_fatal_stop(Run& run, const FatalStop& stop) {
  run.outcome = Outcome::fatal_stop;
  run.message = stop.what();
  run.stop_reason = stop.reason;
  run.stop_report_line = stop.report_line;
}

void set_input_error(Run& run, const InputError& error, std::string_view deck_text) {
  run.outcome = Outcome::input_error;
  run.message = error.what();
  run.diagnostic = input_diagnostic(error.what(), deck_text);
}

void set_output_error(Run& run, const std::string& message) {
  run.outcome = Outcome::output_error;
  run.message = message;
}

RunSummary summary_of(const ModelState& state) {
  RunSummary summary;
  summary.simulation_years = state.deck.simulation_years;
  summary.nuclide_count = state.deck.nuclide_count;
  summary.grand_total_health_effects =
      grand_total_health_effects(state.effects, state.deck.population_effect_years);
  return summary;
}

Run run_in_memory(const Deck& deck, const RunOptions& options) {
  Run run;
  RunRecord& record = run.record;
  record.started = utc_now();
  auto state = reset_model_state();
  RunUnits units;
  units.in_memory = true;
  if (!options.keep_report) units.report.discard_records();
  const bool digests = options.record_digests;
  if (digests) record.deck_sha256 = records::sha256_hex(deck.text());
  // A climate file found nowhere is read from the deck's directory, or under a path that
  // names no file, and the run reports it missing as a run in a directory does.
  units.directory =
      deck.directory().empty() ? std::filesystem::path("/dev/null") : deck.directory();
  if (const std::optional<ClimateFile> climate = find_climate(deck, options))
    units.climate.open_text(climate->text, climate->name);
  try {
    units.deck.open_text(deck.text(), "KEM.INP");
    run_sequence(*state, units);
    run.summary = summary_of(*state);
  } catch (const FatalStop& stop) {
    set_fatal_stop(run, stop);
  } catch (const InputError& error) {
    set_input_error(run, error, deck.text());
  } catch (const OutputError& error) {
    set_output_error(run, error.what());
  }
  const std::string& results = units.results.buffer();
  if (run.completed()) {
    try {
      // The tables of the results file, with the effects by nuclide of the effects file
      // the run would write beside it, both read from the text a file would hold.
      std::vector<Table> tables =
          parse_results_text(results, results_layout(state->deck, state->slots)).tables();
      const std::string effects = effects_csv(state->slots, state->effects_by_year);
      place_effects_table(tables, parse_effects_text(effects));
      if (digests) record.effects_sha256 = records::sha256_hex(effects);
      run.results = Results(std::move(tables));
    } catch (const ResultsError& error) {
      // The run's own file always reads back; a reader that refuses it is a fault to see.
      set_output_error(run, std::string("KEM.GRP of the run in memory: ") + error.what());
      run.summary.reset();
    }
  }
  record.version = KEM_LIBRARY_VERSION;
  record.ended = utc_now();
  record.outcome = outcome_name(run.outcome);
  record.reason = run.stop_reason.empty() ? run.message : run.stop_reason;
  if (!units.climate.display_name().empty()) {
    record.climate_file = units.climate.display_name();
    if (digests) record.climate_sha256 = records::sha256_hex(units.climate.text());
  }
  if (options.keep_report) {
    if (digests) record.report_sha256 = records::sha256_hex(units.report.buffer());
    run.report_text = units.report.buffer();
  }
  if (digests) record.results_sha256 = records::sha256_hex(results);
  if (options.keep_results_text) run.results_text = results;
  return run;
}

// A file's bytes, or none when it cannot be read.
std::optional<std::string> file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) return std::nullopt;
  return bytes.str();
}

Run run_writing(const Deck& deck, const RunOptions& options) {
  const std::filesystem::path& directory = *options.write_directory;
  Run run;
  const std::optional<ClimateFile> climate = find_climate(deck, options);
  RunResult result =
      run_in_directory(directory, deck.text(), climate ? &*climate : nullptr, run.record);
  run.outcome = result.outcome;
  run.message = result.message;
  run.stop_reason = result.stop_reason;
  run.stop_report_line = result.stop_report_line;
  run.summary = result.summary;
  if (run.outcome == Outcome::input_error)
    run.diagnostic = input_diagnostic(run.message, deck.text());
  if (run.completed()) {
    try {
      // The file as written, counted from the deck the run read (the directory holds
      // no KEM.INP of its own).
      const std::string text = records::read_input_file(directory / "KEM.GRP", "KEM.GRP");
      std::vector<Table> tables = parse_results(text, deck).tables();
      const std::filesystem::path effects = directory / kEffectsFileName;
      if (!run.record.effects_sha256.empty())
        place_effects_table(
            tables, parse_effects_text(records::read_input_file(effects, kEffectsFileName)));
      run.results = Results(std::move(tables));
    } catch (const ResultsError& error) {
      set_output_error(run, error.what());
      run.summary.reset();
    } catch (const InputError& error) {
      set_output_error(run, error.what());
      run.summary.reset();
    }
  }
  // The texts asked for, as the run left them (a run refused before it wrote has none).
  if (!run.record.version.empty()) {
    if (options.keep_report) run.report_text = file_text(directory / "KEM.OUT");
    if (options.keep_results_text) run.results_text = file_text(directory / "KEM.GRP");
  }
  return run;
}

}  // namespace

Run run(const Deck& deck, const RunOptions& options) {
  if (options.write_directory) return run_writing(deck, options);
  return run_in_memory(deck, options);
}

std::string version() {
  return KEM_LIBRARY_VERSION;
}

}  // namespace kem
