// The run API: one assessment in a directory, its outcome returned; and dkem, which
// turns the outcome into the messages and exit status of the model.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "effects/grand_total.h"
#include "kem/kem.h"
#include "records/directory_lock.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "records/new_file.h"
#include "records/sha256.h"
#include "run/effects_file.h"
#include "run/effects_file_writer.h"
#include "run/model_state.h"
#include "run/outcome_name.h"
#include "run/run_in_directory.h"
#include "run/run_record.h"
#include "run/run_sequence.h"

namespace kem {
namespace {

// The summary line's values; the grand total is the one the summary of health impacts
// prints.
RunSummary summary_of(const ModelState& state, const RunUnits& units) {
  RunSummary summary;
  summary.simulation_years = state.deck.simulation_years;
  summary.nuclide_count = state.deck.nuclide_count;
  summary.grand_total_health_effects =
      grand_total_health_effects(state.effects, state.deck.population_effect_years);
  summary.report = units.directory / "KEM.OUT";
  summary.results = units.directory / "KEM.GRP";
  return summary;
}

}  // namespace

namespace {

// The run's effects file writer, opened at the first report year (or at the end of a run
// that reported none), once the deck has named the nuclides.
EffectsFileWriter& effects_writer(std::optional<EffectsFileWriter>& effects,
                                  const std::filesystem::path& directory, const ModelState& state) {
  if (!effects) effects.emplace(directory / kEffectsFileName, state.slots, state.effects_by_year);
  return *effects;
}

// KEM.EFFECTS.csv beside the report, with the report years the run completed (most of
// them written while it ran); its digest, or empty when the run's outputs failed (then no
// earlier run's file is left behind).
std::string write_effects(const std::filesystem::path& directory, const ModelState& state,
                          std::optional<EffectsFileWriter>& effects, RunResult& result) {
  const std::filesystem::path path = directory / kEffectsFileName;
  if (result.outcome == Outcome::output_error) {
    effects.reset();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return {};
  }
  EffectsFileWriter& writer = effects_writer(effects, directory, state);
  if (std::string error = writer.commit(state.effects_by_year); !error.empty()) {
    result = {Outcome::output_error, error};
    return {};
  }
  return writer.sha256();
}

// One run; `deck` holds the bytes of KEM.INP when its caller has read them, `climate`
// the climate file when its caller has it, and `kept` receives the run record.
RunResult run_in(const std::filesystem::path& directory, std::optional<std::string> deck,
                 const ClimateFile* climate = nullptr, RunRecord* kept = nullptr) {
  RunResult result;
  // One run at a time in a directory: a second is refused before it touches a file.
  records::DirectoryLock lock;
  if (std::string busy = lock.acquire(directory); !busy.empty())
    return {Outcome::output_error, busy};
  RunRecord record;
  record.started = utc_now();
  auto state = reset_model_state();
  RunUnits units;
  units.directory = directory;
  if (climate != nullptr) units.climate.open_text(climate->text, climate->name);
  // The effects file is written as the report years come, never held whole: a run that
  // reports every year over thousands of years would otherwise hold megabytes of text.
  std::optional<EffectsFileWriter> effects;
  units.report_year_kept = [&effects, &state, &directory] {
    effects_writer(effects, directory, *state).take_new_years(state->effects_by_year);
  };
  try {
    // The deck is read once; the record's digest is of the bytes the run reads.
    if (!deck) deck = records::read_input_file(directory / "KEM.INP", "KEM.INP");
    record.deck_sha256 = records::sha256_hex(*deck);
    units.deck.open_text(std::move(*deck), "KEM.INP");
    run_sequence(*state, units);
    result.summary = summary_of(*state, units);
  } catch (const FatalStop& stop) {
    result = {Outcome::fatal_stop, stop.what()};
    result.stop_reason = stop.reason;
    result.stop_report_line = stop.report_line;
  } catch (const InputError& error) {
    result = {Outcome::input_error, error.what()};
  } catch (const OutputError& error) {
    result = {Outcome::output_error, error.what()};
  }
  units.climate.close();
  units.deck.close();
  // The report and the results file keep what was written before a stop; once one of
  // them has failed, the results file no longer ends with its closing record.
  if (result.outcome != Outcome::output_error) {
    try {
      units.report.close();
      units.results.close();
    } catch (const OutputError& error) {
      result = {Outcome::output_error, error.what()};
    }
  }
  // A run that replaced the report says so in its record; one that never came so far
  // leaves the earlier run's files and record as they were.
  if (units.report.created()) {
    record.effects_sha256 = write_effects(directory, *state, effects, result);
    record.version = KEM_LIBRARY_VERSION;
    record.ended = utc_now();
    record.outcome = outcome_name(result.outcome);
    // A fatal stop's reason is its report line's text; every other outcome's its message.
    record.reason = result.stop_reason.empty() ? result.message : result.stop_reason;
    if (!units.climate.display_name().empty()) {
      record.climate_file = units.climate.display_name();
      record.climate_sha256 = records::sha256_hex(units.climate.text());
    }
    // The digests of the bytes that went to the files, formed as they were written.
    record.report_sha256 = units.report.sha256();
    record.results_sha256 = units.results.sha256();
    if (std::string error = write_run_record(directory, record); !error.empty()) {
      if (result.outcome != Outcome::output_error) result = {Outcome::output_error, error};
    }
  }
  if (result.outcome == Outcome::output_error) {
    units.report.abandon();
    units.results.withdraw_tail();
    units.results.abandon();
  }
  if (kept != nullptr) *kept = record;
  return result;
}

}  // namespace

RunResult run_in_directory(const std::filesystem::path& directory, std::string deck,
                           const ClimateFile* climate, RunRecord& record) {
  return run_in(directory, std::move(deck), climate, &record);
}

RunResult run_assessment(const std::filesystem::path& directory) {
  return run_in(directory, std::nullopt);
}

RunResult run_assessment(const std::filesystem::path& directory, std::string deck) {
  return run_in(directory, std::move(deck));
}

std::optional<std::string> read_deck(const std::filesystem::path& directory, std::string& error) {
  try {
    return records::read_input_file(directory / "KEM.INP", "KEM.INP");
  } catch (const InputError& e) {
    error = e.what();
  }
  return std::nullopt;
}

int report_outcome(const RunResult& result) {
  switch (result.outcome) {
    case Outcome::completed:
      return 0;
    case Outcome::fatal_stop:
      std::fprintf(stdout, "%s\n", result.message.c_str());
      std::fflush(stdout);
      return 1;
    case Outcome::input_error:
    case Outcome::output_error:
      std::fprintf(stderr, "%s\n", result.message.c_str());
      std::fflush(stderr);
      return 2;
  }
  return 1;
}

}  // namespace kem

extern "C" void dkem(void) {
  std::error_code ec;
  auto here = std::filesystem::current_path(ec);
  kem::RunResult result =
      ec ? kem::RunResult{kem::Outcome::input_error, "cannot determine the working directory"}
         : kem::run_assessment(here);
  int status = kem::report_outcome(result);
  if (status != 0) std::exit(status);
}
