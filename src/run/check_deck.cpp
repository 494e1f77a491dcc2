// The deck check: the deck-reading phase of a run (and the start-up steps that can stop a
// run on a deck value) on a scratch model state, with the report kept in memory, so that
// nothing is written in the run directory. The deck reader and the stream-flow check
// hand over their problems with the deck line and columns of the field at fault; the
// error lines of the other start-up steps are taken from the report.
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "deck/deck_fields.h"
#include "deck/deck_problem.h"
#include "deck/deck_reader.h"
#include "deck/leaching_option.h"
#include "deck/mass_numbers.h"
#include "deck/occupancy_factor.h"
#include "ground/run_units.h"
#include "hydrology/climate_file.h"
#include "kem/kem.h"
#include "records/errors.h"
#include "run/deck_warnings.h"
#include "run/model_state.h"
#include "transport/atmospheric_dispersion.h"
#include "transport/path_factors.h"
#include "transport/stream_flow_check.h"

namespace kem {
namespace {

constexpr std::string_view kDeckName = "KEM.INP";

// A stretch of columns of one deck line.
struct DeckPlace {
  int line;
  int first;
  int last;
};

DeckPlace place_of(std::string_view field_name) {
  const DeckField& field = deck_field(field_name);
  return {field.card, field.first_column, field.last_column};
}

// Both fields of the dispersion settings, or the one that has no table row or column.
DeckPlace dispersion_place(const DeckValues& deck, bool undefined) {
  const DeckPlace option = place_of("dispersion_option");
  const DeckPlace stability = place_of("stability_class");
  if (undefined && (deck.stability_class < 1 || deck.stability_class > 6)) return stability;
  if (undefined && deck.dispersion_option > 6) return option;
  return {option.line, option.first, stability.last};
}

std::string trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

// The deck's text of columns first..last of a line (blanks beyond a short line).
std::string columns_text(const std::vector<std::string>& deck_lines, int line, int first,
                         int last) {
  if (line < 1 || static_cast<std::size_t>(line) > deck_lines.size()) return {};
  const std::string& text = deck_lines[static_cast<std::size_t>(line - 1)];
  const auto from = static_cast<std::size_t>(first - 1);
  if (from >= text.size()) return {};
  return trimmed(std::string_view(text).substr(from, static_cast<std::size_t>(last - first + 1)));
}

std::string located(const std::vector<std::string>& deck_lines, const DeckPlace& at,
                    std::string_view message) {
  return std::string(kDeckName) + ": line " + std::to_string(at.line) + ", columns " +
         std::to_string(at.first) + "-" + std::to_string(at.last) + ": \"" +
         columns_text(deck_lines, at.line, at.first, at.last) + "\": " + std::string(message);
}

std::string located(const std::vector<std::string>& deck_lines, const DeckProblem& problem) {
  return located(deck_lines, {problem.line, problem.first_column, problem.last_column},
                 problem.text);
}

// An error line of a start-up step after the deck reader as a problem: the undefined
// dispersion factor at the dispersion settings, else under the name of the file it
// concerns.
std::string problem_of(const std::vector<std::string>& deck_lines, const DeckValues& deck,
                       std::string_view text, std::string_view file) {
  if (text == "UNDEFINED ATMOSPHERIC DISPERSION FACTOR")
    return located(deck_lines, dispersion_place(deck, true), text);
  if (text == "INVALID LEACHING PARAMETER")
    return located(deck_lines, place_of("leaching_option"), text);
  return std::string(file) + ": " + std::string(text);
}

std::vector<std::string> split_records(const std::string& buffer) {
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < buffer.size()) {
    std::size_t end = buffer.find('\n', start);
    if (end == std::string::npos) end = buffer.size();
    std::size_t stop = end;
    if (stop > start && buffer[stop - 1] == '\r') --stop;
    records.emplace_back(buffer, start, stop - start);
    start = end + 1;
  }
  return records;
}

std::vector<std::string> deck_lines_of(records::InputUnit& deck) {
  std::vector<std::string> lines;
  std::string_view line;
  deck.rewind();
  while (deck.next_line(line)) lines.emplace_back(line);
  deck.rewind();
  return lines;
}

// The error and warning lines that the start-up steps after the deck reader wrote to the
// report: its records from `first` to before `end`.
void collect_report_lines(const std::string& report, std::size_t first, std::size_t end,
                          const std::vector<std::string>& deck_lines, const DeckValues& deck,
                          std::string_view climate_file, DeckCheck& check) {
  static constexpr std::string_view kError = "*** ERROR :***  ";
  static constexpr std::string_view kInvalidCombination = "  INVALID COMBINATION OF IT=";
  const std::vector<std::string> records = split_records(report);
  for (std::size_t i = first; i < records.size() && i < end; ++i) {
    std::string_view record = records[i];
    if (record.starts_with(kError)) {
      std::string_view text = record.substr(kError.size());
      std::string_view file = text == "CLIMATE FILE HOLDS NO RAINFALL" ? climate_file : kDeckName;
      check.problems.push_back(problem_of(deck_lines, deck, trimmed(text), file));
    } else if (record.starts_with(kInvalidCombination)) {
      check.warnings.push_back(located(deck_lines, dispersion_place(deck, false), trimmed(record)));
    }
  }
}

SiteSummary site_of(const ModelState& state) {
  const DeckValues& deck = state.deck;
  SiteSummary site;
  site.title = trimmed(std::string_view(deck.run_title.data(), deck.run_title.size()));
  site.nuclide_count = deck.nuclide_count;
  for (int n = 1; n <= state.slots.nuclide_count; ++n) {
    site.nuclides.push_back(trimmed(state.slots.nuclide_name[n].view()));
  }
  site.simulation_years = deck.simulation_years;
  site.report_interval = deck.report_interval;
  site.application_years = deck.application_years > 0 ? deck.application_years : 0;
  site.radon_group = state.slots.radon_group;
  for (int k = 1; k <= kRadonParents; ++k) {
    if (state.slots.radon_parent_slot[k] != 0) {
      site.radon_parents.push_back(trimmed(kRadonParentNames[static_cast<std::size_t>(k - 1)]));
    }
  }
  site.climate_option = deck.climate_option;
  site.site_location =
      trimmed(std::string_view(deck.site_location.data(), deck.site_location.size()));
  site.deep_infiltration_fraction = deck.deep_infiltration_fraction;
  if (deck.deep_infiltration_fraction <= 0.0f) {
    site.climate_file = std::string(climate_file_for(deck.climate_option).file_name);
  }
  site.active_soil_depth = state.layers.geometry.active_soil_depth;
  site.top_layer_thickness = state.layers.geometry.top_layer_thickness;
  site.bottom_layer_thickness = state.layers.geometry.bottom_layer_thickness;
  return site;
}

bool is_regional(int climate_option) {
  return climate_option >= 1 && climate_option <= 4;
}

// The directory the climate file is read from: the run directory, or for a regional file
// that the run directory lacks, the directory of the shipped files. The name is one of
// the five fixed names, never a path from the deck.
std::filesystem::path climate_source(const std::filesystem::path& directory,
                                     const std::filesystem::path& climate_directory, int option,
                                     std::string_view name) {
  std::error_code ec;
  if (climate_directory.empty() || !is_regional(option)) return directory;
  if (std::filesystem::symlink_status(directory / name, ec).type() !=
      std::filesystem::file_type::not_found) {
    return directory;
  }
  return climate_directory;
}

}  // namespace

DeckCheck check_deck(const std::filesystem::path& directory,
                     const std::filesystem::path& climate_directory) {
  DeckCheck check;
  auto state = reset_model_state();
  // The report and the results file are never opened: what is written stays in memory.
  RunUnits units;
  units.directory = directory;
  std::vector<std::string> deck_lines;
  std::vector<DeckProblem> deck_problems;          // from the deck reader
  std::vector<DeckProblem> stream_problems;        // from the stream-flow check
  std::size_t reader_records = 0;                  // report records up to the deck reader's end
  std::size_t stream_records = std::string::npos;  // and before the stream-flow check
  bool deck_read = false;
  std::string climate_name;
  bool bad_leaching_option = false;
  try {
    units.deck.open(directory / kDeckName, std::string(kDeckName));
    deck_lines = deck_lines_of(units.deck);
    read_input_deck(units.deck, units.report, state->deck, state->slots, state->layers,
                    &deck_problems);
    deck_read = true;
    reader_records = split_records(units.report.buffer()).size();
    check.site = site_of(*state);
    derive_occupancy_factor(state->deck);
    derive_mass_numbers(state->slots);
    derive_dispersion_factors(state->deck, state->slots, state->transport, units.report);
    // The leaching option stops a run in its first year; the check finds it at once.
    bad_leaching_option = !is_leaching_option(state->deck.leaching_option);
    if (!check.site->climate_file.empty()) {
      climate_name = check.site->climate_file;
      const std::filesystem::path from =
          climate_source(directory, climate_directory, state->deck.climate_option, climate_name);
      check.climate_path = from / climate_name;
      read_climate_file(from, state->deck.climate_option, units.climate, units.report,
                        state->infiltration.climate);
      rescale_rainfall(state->deck.annual_precipitation, state->infiltration.rainfall_unit,
                       state->infiltration.climate, units.report);
    }
    // The stream flow as the transport set-up raises it (from deck values alone).
    derive_dilution_and_demands(state->deck, state->transport);
    stream_records = split_records(units.report.buffer()).size();
    check_stream_flow(state->transport, units.report, &stream_problems);
  } catch (const FatalStop&) {
    // Each step has handed over its problems or written its report line.
  } catch (const InputError& error) {
    check.problems.emplace_back(error.what());
  }
  units.climate.close();
  units.deck.close();
  for (const DeckProblem& problem : deck_problems)
    check.problems.push_back(located(deck_lines, problem));
  if (deck_read) {
    collect_report_lines(units.report.buffer(), reader_records, stream_records, deck_lines,
                         state->deck, climate_name, check);
  }
  for (const DeckProblem& problem : stream_problems)
    check.problems.push_back(located(deck_lines, problem));
  if (bad_leaching_option) {
    check.problems.push_back(
        problem_of(deck_lines, state->deck, "INVALID LEACHING PARAMETER", kDeckName));
  }
  // Warnings about every deck the reader got as far as its nuclide cards with.
  if (state->deck.nuclide_count >= 1 && state->deck.nuclide_count <= kMaxNuclides) {
    const std::vector<std::string> warnings =
        deck_warnings(deck_lines, state->deck.nuclide_count, state->deck.application_years > 0);
    check.warnings.insert(check.warnings.end(), warnings.begin(), warnings.end());
  }
  return check;
}

std::optional<SiteSummary> read_site(std::string deck) {
  auto state = reset_model_state();
  // The report is never opened: what is written stays in memory.
  RunUnits units;
  try {
    units.deck.open_text(std::move(deck), std::string(kDeckName));
    read_input_deck(units.deck, units.report, state->deck, state->slots, state->layers);
    return site_of(*state);
  } catch (const FatalStop&) {
  } catch (const InputError&) {
  }
  return std::nullopt;
}

}  // namespace kem
