// The deck check: the first phases of a run's start-up (the deck and what is formed from
// it alone), then the climate file, the leaching option and the stream flow, on a scratch
// model state with the report kept in memory, so that nothing is written in the run
// directory. Each phase hands over its problems with the place they lie in: the deck's
// line and the columns of the field at fault, or the file the deck names.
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
#include "run/run_sequence.h"
#include "transport/atmospheric_dispersion.h"
#include "transport/path_factors.h"
#include "transport/stream_flow_check.h"

namespace kem {
namespace {

constexpr std::string_view kDeckName = "KEM.INP";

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

// A problem as the check lists it: at its deck line and columns with the deck's text
// there, or under the name of the file it concerns.
std::string located(const std::vector<std::string>& deck_lines, const DeckProblem& problem) {
  if (!problem.file.empty()) return problem.file + ": " + problem.text;
  const int line = problem.line;
  const int first = problem.first_column;
  const int last = problem.last_column;
  return std::string(kDeckName) + ": line " + std::to_string(line) + ", columns " +
         std::to_string(first) + "-" + std::to_string(last) + ": \"" +
         columns_text(deck_lines, line, first, last) + "\": " + problem.text;
}

void add_located(const std::vector<std::string>& deck_lines,
                 const std::vector<DeckProblem>& problems, std::vector<std::string>& to) {
  for (const DeckProblem& problem : problems) to.push_back(located(deck_lines, problem));
}

std::vector<std::string> deck_lines_of(records::InputUnit& deck) {
  std::vector<std::string> lines;
  std::string_view line;
  deck.rewind();
  while (deck.next_line(line)) lines.emplace_back(line);
  deck.rewind();
  return lines;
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
  DeckPreparation preparation;                // the deck reader's and the dispersion's
  std::vector<DeckProblem> climate_problems;  // of the climate file
  std::vector<DeckProblem> stream_problems;   // of the stream-flow check
  std::vector<DeckProblem> leaching_problems;
  try {
    units.deck.open(directory / kDeckName, std::string(kDeckName));
    deck_lines = deck_lines_of(units.deck);
    prepare_deck(*state, units, &preparation);
    check.site = site_of(*state);
    // The leaching option stops a run in its first year; the check finds it at once.
    if (!is_leaching_option(state->deck.leaching_option)) {
      leaching_problems.push_back(
          field_problem(deck_field("leaching_option"), "INVALID LEACHING PARAMETER"));
    }
    if (!check.site->climate_file.empty()) {
      const std::string& climate_name = check.site->climate_file;
      const std::filesystem::path from =
          climate_source(directory, climate_directory, state->deck.climate_option, climate_name);
      check.climate_path = from / climate_name;
      read_climate_file(from, state->deck.climate_option, units.climate, units.report,
                        state->infiltration.climate);
      rescale_rainfall(state->deck.annual_precipitation, state->infiltration.rainfall_unit,
                       state->infiltration.climate, units.report, &climate_problems, climate_name);
    }
    // The stream flow as the transport set-up raises it (from deck values alone).
    derive_dilution_and_demands(state->deck, state->transport);
    check_stream_flow(state->transport, units.report, &stream_problems);
  } catch (const FatalStop&) {
    // Each phase has handed over its problems.
  } catch (const InputError& error) {
    check.problems.emplace_back(error.what());
  }
  units.climate.close();
  units.deck.close();
  // A deck that was read but stopped on its dispersion settings still describes its site.
  if (preparation.deck_read && !check.site) check.site = site_of(*state);
  add_located(deck_lines, preparation.deck_problems, check.problems);
  add_located(deck_lines, preparation.dispersion.problems, check.problems);
  add_located(deck_lines, climate_problems, check.problems);
  add_located(deck_lines, stream_problems, check.problems);
  add_located(deck_lines, leaching_problems, check.problems);
  add_located(deck_lines, preparation.dispersion.warnings, check.warnings);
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
