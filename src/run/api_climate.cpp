/*
 * Settles which climate file a deck needs and fetches it, and turns an error message back into a
 * structured diagnostic. The search asks the deck for the file's name, takes the caller's own data
 * if it bears that name, and otherwise tries directories in order; a failure ends as an empty
 * result, since the run reports it. The diagnostic side parses the place out of the message and
 * matches its columns against the deck field table, reading the deck for the nuclide count, mode
 * and names.
 */
#include "run/api_climate.h"

#include <dlfcn.h>

#include <regex>
#include <system_error>

#include "deck/deck_fields.h"
#include "hydrology/climate_file.h"
#include "records/errors.h"
#include "records/input_unit.h"

namespace kem {
namespace {

// The link itself is looked at, not its target, so a dangling link counts as held: the search
// stops there and the failed read is left for the run to report.
bool holds(const std::filesystem::path& directory, std::string_view name) {
  std::error_code ec;
  return !directory.empty() && std::filesystem::symlink_status(directory / name, ec).type() !=
                                   std::filesystem::file_type::not_found;
}

bool holds_climate_files(const std::filesystem::path& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_regular_file(dir / "INFIL.HS", ec);
}

// The climate file a deck asks for, or "" when it gives the deep infiltration (or cannot
// be read that far: the run reports that).
std::string climate_file_of(const Deck& deck) {
  try {
    const FieldValue fraction = deck.get("deep_infiltration_fraction");
    if (std::get<double>(fraction.value) > 0.0) return {};
    const FieldValue option = deck.get("climate_option");
    return std::string(climate_file_for(std::get<int>(option.value)).file_name);
  } catch (const DeckError&) {
    return {};
  }
}

}  // namespace

std::filesystem::path shipped_climate_directory() {
  // The installed files lie at a fixed place from the library (or from a program that
  // links it statically); a library in its build tree takes the source tree's.
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&shipped_climate_directory), &info) != 0 &&
      info.dli_fname != nullptr) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) {
      const std::filesystem::path installed = self.parent_path() / KEM_CLIMATE_RELATIVE_TO_LIBRARY;
      // INFIL.HS serves as the mark of a climate directory; without it the installed place is
      // passed over for the source tree's.
      if (holds_climate_files(installed)) return installed.lexically_normal();
    }
  }
  const std::filesystem::path source = std::filesystem::path(KEM_DATA_DIR) / "climate";
  return holds_climate_files(source) ? source : std::filesystem::path();
}

std::optional<ClimateFile> find_climate(const Deck& deck, const RunOptions& options) {
  const std::string name = climate_file_of(deck);
  if (name.empty()) return std::nullopt;
  // Data handed in by the caller wins over the directories, but only under the exact name the deck
  // asks for.
  if (options.climate && options.climate->name == name) return options.climate;
  std::vector<std::filesystem::path> places;
  // The order is the precedence: the first place that holds the name is read, with the shipped
  // files last.
  if (!deck.directory().empty()) places.push_back(deck.directory());
  if (options.write_directory) places.push_back(*options.write_directory);
  if (options.climate_directory) places.push_back(*options.climate_directory);
  const bool regional = name != "INFIL.INP";
  if (regional && options.shipped_climate) {
    if (std::filesystem::path shipped = shipped_climate_directory(); !shipped.empty())
      places.push_back(shipped);
  }
  for (const std::filesystem::path& place : places) {
    if (!holds(place, name)) continue;
    try {
      return ClimateFile{name, records::read_input_file(place / name, name)};
    } catch (const InputError&) {
      return std::nullopt;  // the run reads it again and reports why it cannot
    }
  }
  return std::nullopt;
}

Diagnostic input_diagnostic(std::string_view message, std::string_view deck) {
  Diagnostic d;
  d.message = std::string(message);
  d.text = std::string(message);
  static const std::regex kPlace(R"(^([^:]+): line (\d+)(?:, columns (\d+)-(\d+))?: (.*)$)");
  std::cmatch m;
  const std::string text(message);
  if (!std::regex_match(text.c_str(), m, kPlace)) {
    if (const std::size_t colon = text.find(": "); colon != std::string::npos) {
      d.file = text.substr(0, colon);
      d.message = text.substr(colon + 2);
    }
    return d;
  }
  d.file = m[1].str();
  d.line = std::stoi(m[2].str());
  if (m[3].matched) {
    d.first_column = std::stoi(m[3].str());
    d.last_column = std::stoi(m[4].str());
  }
  d.message = m[5].str();
  if (d.file != "KEM.INP" || d.first_column == 0 || deck.empty()) return d;
  // The field in those columns: a run-wide card's, or one of a nuclide's cards.
  int count = 0;
  // The three reads of the deck fail separately, each with a neutral value: with a count of 0 no
  // nuclide field can match, but a run-wide field still can.
  try {
    count = std::get<int>(Deck::from_text(std::string(deck)).get("nuclide_count").value);
  } catch (const DeckError&) {
    count = 0;
  }
  const bool application = [&] {
    try {
      return std::get<int>(Deck::from_text(std::string(deck)).get("application_years").value) > 0;
    } catch (const DeckError&) {
      return false;
    }
  }();
  const std::vector<std::string> names = [&] {
    try {
      return Deck::from_text(std::string(deck)).nuclides();
    } catch (const DeckError&) {
      return std::vector<std::string>();
    }
  }();
  for (const DeckField& field : deck_fields()) {
    // Overlap is enough: columns 11-20 match a field in 15-24 but not one in 21-30. The first
    // match in table order is taken.
    if (field.first_column > d.last_column || field.last_column < d.first_column) continue;
    if (!field.is_nuclide_field()) {
      if (field.card != d.line) continue;
    } else {
      // Card A has fields for each of the two modes; those of the mode the deck is not in are
      // passed over.
      if ((field.nuclide_card == NuclideCard::a_application) != application &&
          (field.nuclide_card == NuclideCard::a_application ||
           field.nuclide_card == NuclideCard::a_inventory))
        continue;
      int slot = 0;
      for (int n = 1; n <= count; ++n) {
        if (nuclide_card_line(field.nuclide_card, count, n) == d.line) slot = n;
      }
      if (slot == 0) continue;
      // The list can be shorter than the count, because nuclides() stops where the deck ends.
      if (static_cast<std::size_t>(slot) <= names.size())
        d.nuclide = names[static_cast<std::size_t>(slot - 1)];
    }
    d.field = std::string(field.name);
    d.card = card_label(field);
    break;
  }
  return d;
}

}  // namespace kem
