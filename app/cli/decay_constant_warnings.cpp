/*
 * Compares each decay constant in a deck with ln 2 / half-life from the nuclide library and words
 * a warning where they differ by more than 1 %. The nuclide count and the application years are
 * read first, because the field reader needs the count and the mode to go through the cards. A
 * missing file, an unusable count or a name not in the library gives no warning and no error. The
 * warnings open with line and columns in the form that check_explain.cpp parses to mark fields.
 */
#include "cli/decay_constant_warnings.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "cli/nuclide_half_lives.h"
#include "deck/deck_fields.h"
#include "deck/field_domains.h"
#include "records/input_unit.h"
#include "run/dimensions.h"

namespace kem::app {
namespace {

// Reads in binary and drops one trailing carriage return, so decks with CRLF and LF line ends give
// the same columns. A file that cannot be opened gives no lines.
std::vector<std::string> lines_of(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string number(double value, const char* format = "%.6g") {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// An integer field of a run-wide card as the reader reads it, or `fallback`.
int integer_field(const std::vector<std::string>& lines, std::string_view name, int fallback) {
  const DeckField& field = deck_field(name);
  // Run-wide cards are counted from 1 and stand one to a line, so card n is lines[n - 1]; a deck
  // that ends earlier gives the fallback.
  if (static_cast<std::size_t>(field.card) > lines.size()) return fallback;
  std::string text = lines[static_cast<std::size_t>(field.card - 1)];
  // Pads a short line with blanks and cuts a long one after the field. For columns 11-20 a line of
  // 12 characters grows to 20, and the substring from index 10 is then exactly the field's 10
  // columns.
  text.resize(static_cast<std::size_t>(field.last_column), ' ');
  int value = 0;
  std::string why;
  if (!records::read_integer_field(text.substr(static_cast<std::size_t>(field.first_column - 1)),
                                   value, why))
    return fallback;
  return value;
}

}  // namespace

std::vector<std::string> decay_constant_warnings(const std::filesystem::path& deck_path) {
  std::vector<std::string> out;
  const std::vector<std::string> lines = lines_of(deck_path);
  const int count = integer_field(lines, "nuclide_count", 0);
  // Also catches a count that could not be read, since the fallback is 0.
  if (count < 1 || count > kMaxNuclides) return out;
  const bool application_mode = integer_field(lines, "application_years", 0) > 0;
  for (const FieldReading& r : read_checked_fields(lines, count, application_mode)) {
    if (r.field->name != "decay_constant") continue;
    const auto nuclide = find_nuclide_half_life(r.nuclide);
    if (!nuclide) continue;
    const double library = std::log(2.0) / nuclide->half_life_years;
    const double deck = static_cast<double>(r.value);
    // Relative to the library's value: a deck value of 0.03 against 0.0230434 gives 0.302.
    const double apart = std::fabs(deck - library) / library;
    // Written as a negated comparison so that a NaN is skipped too.
    if (!(apart > 0.01)) continue;
    // Kept for a constant of zero or less, for which no half-life can be divided out. Zero is 100
    // % from the library's value and so does get a warning.
    std::string implied = "no decay";
    if (deck > 0.0) implied = "a half-life of " + number(std::log(2.0) / deck) + " years";
    out.push_back(
        "KEM.INP: line " + std::to_string(r.line) + ", columns " +
        std::to_string(r.field->first_column) + "-" + std::to_string(r.field->last_column) +
        ": \"" + r.text + "\": decay_constant of " + r.nuclide + " reads as " + number(deck) +
        " 1/yr, " + implied + ": " + number(100.0 * apart, "%.1f") +
        " % from the nuclide library's " + number(library) + " 1/yr (" +
        std::string(nuclide->source) + " of " + number(nuclide->half_life_years) + " years)");
  }
  return out;
}

}  // namespace kem::app
