// The deck check: a run's start-up on a scratch model state with the report and the
// results file kept in memory, so that nothing is written in the run directory, then the
// leaching option that a run meets in its first year. Each phase hands over its problems
// with the place they lie in: the deck's line and the columns of the field at fault, or
// the file the deck names.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "deck/deck_fields.h"
#include "deck/deck_places.h"
#include "deck/deck_problem.h"
#include "deck/deck_reader.h"
#include "deck/deck_structure.h"
#include "deck/field_text.h"
#include "deck/leaching_option.h"
#include "deck/mass_numbers.h"
#include "deck/named_input_error.h"
#include "deck/occupancy_factor.h"
#include "ground/run_units.h"
#include "hydrology/climate_file.h"
#include "kem/kem.h"
#include "records/errors.h"
#include "run/check_deck_text.h"
#include "run/deck_warnings.h"
#include "run/model_state.h"
#include "run/run_sequence.h"
#include "transport/atmospheric_dispersion.h"
#include "transport/path_factors.h"
#include "transport/stream_flow_check.h"

namespace kem {
namespace {

constexpr std::string_view kDeckName = "KEM.INP";

// The deck's lines and the layout the reader read them with.
struct DeckText {
  std::vector<std::string> lines;
  int nuclide_count = 0;
  bool application_mode = false;
};

// A problem as the check lists it: at its deck line and columns, naming the card and the
// field there, with the deck's text, or under the name of the file it concerns.
std::string located(const DeckText& deck, const DeckProblem& problem) {
  if (!problem.file.empty()) return problem.file + ": " + problem.text;
  const int line = problem.line;
  const int first = problem.first_column;
  const int last = problem.last_column;
  std::string named =
      place_phrase(deck.lines, deck.nuclide_count, deck.application_mode, line, first, last);
  if (!named.empty()) named += ": ";
  return std::string(kDeckName) + ": line " + std::to_string(line) + ", columns " +
         std::to_string(first) + "-" + std::to_string(last) + ": " + named + "\"" +
         trimmed_text(columns_text(deck.lines, line, first, last)) + "\": " + problem.text;
}

void add_located(const DeckText& deck, const std::vector<DeckProblem>& problems,
                 std::vector<std::string>& to) {
  for (const DeckProblem& problem : problems) to.push_back(located(deck, problem));
}

std::string located(const StructureFinding& finding) {
  std::string text = std::string(kDeckName) + ": line " + std::to_string(finding.line);
  if (finding.first_column > 0)
    text += ", columns " + std::to_string(finding.first_column) + "-" +
            std::to_string(finding.last_column);
  return text + ": " + finding.text;
}

std::vector<std::string> deck_lines_of(records::InputUnit& deck) {
  std::vector<std::string> lines;
  std::string_view line;
  deck.rewind();
  while (deck.next_line(line)) lines.emplace_back(line);
  deck.rewind();
  return lines;
}

SiteSummary site_of(const DeckValues& deck, const SlotTable& slots, const Layers& layers) {
  SiteSummary site;
  site.title = trimmed_text(std::string_view(deck.run_title.data(), deck.run_title.size()));
  site.nuclide_count = deck.nuclide_count;
  for (int n = 1; n <= slots.nuclide_count; ++n) {
    site.nuclides.push_back(trimmed_text(slots.nuclide_name[n].view()));
  }
  site.simulation_years = deck.simulation_years;
  site.report_interval = deck.report_interval;
  site.application_years = deck.application_years > 0 ? deck.application_years : 0;
  site.radon_group = slots.radon_group;
  for (int k = 1; k <= kRadonParents; ++k) {
    if (slots.radon_parent_slot[k] != 0) {
      site.radon_parents.push_back(
          trimmed_text(kRadonParentNames[static_cast<std::size_t>(k - 1)]));
    }
  }
  site.climate_option = deck.climate_option;
  site.site_location =
      trimmed_text(std::string_view(deck.site_location.data(), deck.site_location.size()));
  site.deep_infiltration_fraction = deck.deep_infiltration_fraction;
  if (deck.deep_infiltration_fraction <= 0.0f) {
    site.climate_file = std::string(climate_file_for(deck.climate_option).file_name);
  }
  site.active_soil_depth = layers.geometry.active_soil_depth;
  site.top_layer_thickness = layers.geometry.top_layer_thickness;
  site.bottom_layer_thickness = layers.geometry.bottom_layer_thickness;
  return site;
}

}  // namespace

DeckCheck check_deck(const std::filesystem::path& directory,
                     const std::filesystem::path& climate_directory) {
  return check_deck_text(directory, climate_directory, std::nullopt);
}

DeckCheck check_deck_text(const std::filesystem::path& directory,
                          const std::filesystem::path& climate_directory,
                          std::optional<std::string> text) {
  DeckCheck check;
  auto state = reset_model_state();
  RunUnits units;
  units.directory = directory;
  units.shipped_climate = climate_directory;
  DeckText deck;
  std::vector<std::string>& deck_lines = deck.lines;
  StartUpProblems kept;
  std::vector<std::string> stops;  // a stop no phase handed a problem over for
  std::string input_error;
  try {
    if (text) {
      units.deck.open_text(std::move(*text), std::string(kDeckName));
    } else {
      units.deck.open(directory / kDeckName, std::string(kDeckName));
    }
    deck_lines = deck_lines_of(units.deck);
    // The run's start-up with the report and the results file kept in memory; it ends
    // before the years.
    start_up(*state, units, &kept);
  } catch (const FatalStop& stop) {
    const bool handed_over = !kept.deck_problems.empty() || !kept.dispersion.problems.empty() ||
                             !kept.climate_problems.empty() || !kept.stream_problems.empty();
    if (!handed_over) stops.push_back(std::string(kDeckName) + ": " + stop.reason);
  } catch (const InputError& error) {
    input_error = error.what();
  }
  units.climate.close();
  units.deck.close();
  deck.nuclide_count = state->deck.nuclide_count;
  deck.application_mode = state->deck.application_years > 0;
  // The deck counted by its structure first: a missing card or a wrong count explains
  // what the reader meets after it.
  const std::vector<StructureFinding> structure =
      deck_lines.empty() ? std::vector<StructureFinding>{}
                         : deck_structure(deck_lines, deck.nuclide_count, deck.application_mode);
  for (const StructureFinding& finding : structure)
    if (finding.problem) check.problems.push_back(located(finding));
  if (!input_error.empty()) {
    // Its own account of the layout is listed above.
    if (const std::size_t at = input_error.find(kOutOfStep); at != std::string::npos)
      input_error.resize(at);
    check.problems.push_back(input_error);
  }
  if (kept.deck_read) {
    check.site = site_of(state->deck, state->slots, state->layers);
    if (!check.site->climate_file.empty()) {
      check.climate_path =
          climate_directory_for(directory, climate_directory, state->deck.climate_option) /
          check.site->climate_file;
    }
  }
  add_located(deck, kept.deck_problems, check.problems);
  add_located(deck, kept.dispersion.problems, check.problems);
  add_located(deck, kept.climate_problems, check.problems);
  add_located(deck, kept.stream_problems, check.problems);
  check.problems.insert(check.problems.end(), stops.begin(), stops.end());
  // The leaching option stops a run in its first year; the check finds it at once, for
  // any deck the start-up got past its dispersion settings with.
  if (kept.deck_read && kept.dispersion.problems.empty() &&
      !is_leaching_option(state->deck.leaching_option)) {
    check.problems.push_back(
        located(deck, field_problem(deck_field("leaching_option"), "INVALID LEACHING PARAMETER")));
  }
  add_located(deck, kept.dispersion.warnings, check.warnings);
  // Warnings about every deck the reader got as far as its nuclide cards with, read in
  // step with its layout (out of step, each card is read as another and the warnings would
  // be about the wrong fields).
  const bool in_step = std::none_of(structure.begin(), structure.end(),
                                    [](const StructureFinding& f) { return f.problem; });
  if (in_step && state->deck.nuclide_count >= 1 && state->deck.nuclide_count <= kMaxNuclides) {
    const std::vector<std::string> warnings =
        deck_warnings(deck_lines, state->deck.nuclide_count, state->deck.application_years > 0);
    check.warnings.insert(check.warnings.end(), warnings.begin(), warnings.end());
  }
  for (const StructureFinding& finding : structure)
    if (!finding.problem) check.warnings.push_back(located(finding));
  return check;
}

std::optional<SiteSummary> read_site(std::string deck) {
  // The parts of a model state that the reading of a deck fills, as a fresh state holds
  // them: the tool reads the site before every run, and a whole state is 2 MB to clear.
  struct ReadParts {
    DeckValues deck;
    SlotTable slots;
    Layers layers;
  };
  const auto parts = std::make_unique<ReadParts>();
  // The report is never opened: what is written stays in memory.
  RunUnits units;
  try {
    units.deck.open_text(std::move(deck), std::string(kDeckName));
    read_input_deck(units.deck, units.report, parts->deck, parts->slots, parts->layers);
    return site_of(parts->deck, parts->slots, parts->layers);
  } catch (const FatalStop&) {
  } catch (const InputError&) {
  }
  return std::nullopt;
}

}  // namespace kem
