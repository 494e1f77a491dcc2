// The deck check: the deck-reading phase of a run (and the start-up steps that can stop a
// run on a deck value) on a scratch model state, with the report kept in memory, so that
// nothing is written in the run directory. The report's error lines are turned into
// problems that name the deck card and the columns of the field at fault.
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "deck/after_deck.h"
#include "deck/deck_fields.h"
#include "deck/deck_reader.h"
#include "hydrology/climate_file.h"
#include "kem/kem.h"
#include "run/errors.h"
#include "run/model_state.h"
#include "run/run_units.h"
#include "transport/atmospheric_dispersion.h"

namespace kem {
namespace {

constexpr std::string_view kDeckName = "KEM.INP";

// The deck field each deck-check text of the report is about (the table of deck fields
// knows its card and columns; the run-wide cards are one record each, so card k is line k).
struct CheckedField {
  std::string_view text;
  std::string_view field;
};

constexpr std::array<CheckedField, 22> kCheckedFields = {{
    {"INVALID NUMBER OF NUCLIDES", "nuclide_count"},
    {"INVALID NUMBER OF SIMULATION YEARS", "simulation_years"},
    {"INVALID REPORT INTERVAL", "report_interval"},
    {"TOO MANY NUCLIDES FOR THE RADON GROUP", "nuclide_count"},
    {"INVALID LEACHING PARAMETER", "leaching_option"},
    {"LENGTH PARALLEL TO AQUIFER MUST BE POSITIVE", "length_parallel"},
    {"POROSITY BENEATH WASTE MUST BE POSITIVE", "porosity_below_waste"},
    {"ANNUAL PRECIPITATION MUST BE POSITIVE", "annual_precipitation"},
    {"SOIL BULK DENSITY MUST BE POSITIVE", "soil_bulk_density"},
    {"OUTDOOR FRACTION MUST BE POSITIVE", "outdoor_fraction"},
    {"WIND VELOCITY MUST BE POSITIVE", "wind_speed"},
    {"HYDRAULIC CONDUCTIVITY MUST BE POSITIVE", "hydraulic_conductivity"},
    {"CONDUCTIVITY BELOW WASTE MUST BE POSITIVE TO DERIVE SATURATION", "conductivity_below_waste"},
    {"WIDTH OF CONTAMINATION MUST BE POSITIVE", "contamination_width"},
    {"GROUNDWATER VELOCITY MUST BE POSITIVE", "groundwater_velocity"},
    {"POROSITY OF AQUIFER REGION MUST BE POSITIVE", "aquifer_porosity"},
    {"AQUIFER THICKNESS MUST BE POSITIVE", "aquifer_thickness"},
    {"CRACK WIDTH MUST BE POSITIVE AND BELOW TWICE THE BASEMENT DEPTH", "crack_width"},
    {"AIR EXCHANGE RATE MUST BE POSITIVE", "air_exchange_rate"},
    {"BASEMENT FLOOR AREA MUST BE POSITIVE", "basement_floor_area"},
    {"BOTTOM LAYER POROSITY MUST BE POSITIVE", "bottom_layer_porosity"},
    // Told apart by the values below: the stability class or the dispersion option.
    {"UNDEFINED ATMOSPHERIC DISPERSION FACTOR", ""},
}};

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

// An error line of the report as a problem: located in the deck when its text belongs to
// a deck field, else under the name of the file it concerns.
std::string problem_of(const std::vector<std::string>& deck_lines, const DeckValues& deck,
                       std::string_view text, std::string_view file) {
  for (const CheckedField& checked : kCheckedFields) {
    if (checked.text != text) continue;
    const DeckPlace at =
        checked.field.empty() ? dispersion_place(deck, true) : place_of(checked.field);
    return located(deck_lines, at, text);
  }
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

// The error and warning lines that the deck reader and the start-up steps wrote to the
// report after the deck copy (whose records are the deck's own text and are skipped).
void collect_report_lines(const std::string& report, std::size_t deck_copy_records,
                          const std::vector<std::string>& deck_lines, const DeckValues& deck,
                          std::string_view climate_file, DeckCheck& check) {
  static constexpr std::string_view kError = "*** ERROR :***  ";
  static constexpr std::string_view kInvalidCombination = "  INVALID COMBINATION OF IT=";
  const std::vector<std::string> records = split_records(report);
  for (std::size_t i = deck_copy_records; i < records.size(); ++i) {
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
  std::string climate_name;
  bool bad_leaching_option = false;
  try {
    units.deck.open(directory / kDeckName, std::string(kDeckName));
    deck_lines = deck_lines_of(units.deck);
    read_input_deck(units.deck, units.report, state->deck, state->slots, state->layers);
    check.site = site_of(*state);
    derive_occupancy_factor(state->deck);
    derive_mass_numbers(state->slots);
    derive_dispersion_factors(state->deck, state->slots, state->transport, units.report);
    // The leaching option stops a run in its first year; the check finds it at once.
    bad_leaching_option = state->deck.leaching_option < 1 || state->deck.leaching_option > 3;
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
  } catch (const FatalStop&) {
    // The report lines written before the stop name every problem.
  } catch (const InputError& error) {
    check.problems.emplace_back(error.what());
  }
  units.climate.close();
  units.deck.close();
  // The deck copy: its heading (three records) and one record per deck line.
  const std::size_t deck_copy_records = deck_lines.empty() ? 0 : 3 + deck_lines.size();
  collect_report_lines(units.report.buffer(), deck_copy_records, deck_lines, state->deck,
                       climate_name, check);
  if (bad_leaching_option) {
    check.problems.push_back(
        problem_of(deck_lines, state->deck, "INVALID LEACHING PARAMETER", kDeckName));
  }
  return check;
}

}  // namespace kem
