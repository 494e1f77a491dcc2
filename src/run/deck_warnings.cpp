/*
 * Collects warnings about a deck as finished lines of text and changes nothing in the deck.
 * deck_warnings takes the readings in the order read_checked_fields gives them, tests each value
 * against plausibility limits and its written form, then a decay constant against the nuclide
 * library; after that it compares nuclide names between cards. The tests are independent, so one
 * field can earn several lines. Places depend on the nuclide count and application mode passed in,
 * so both must match the deck; check_deck_text calls this only for a structure in step and a count
 * the model holds.
 */
#include "run/deck_warnings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "deck/deck_fields.h"
#include "deck/deck_places.h"
#include "deck/deck_structure.h"
#include "deck/field_domains.h"
#include "deck/nuclide_half_lives.h"
#include "deck/slot_table.h"

namespace kem {
namespace {

// Up to seven significant digits without trailing zeros: 150.0f gives "150".
std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

// The deck the warnings are about, for naming the card and field of a place.
struct DeckAt {
  // A view, not a copy: the caller's lines must outlive this object.
  std::span<const std::string> lines;
  int nuclide_count = 0;
  bool application_mode = false;
};
std::string place(const DeckAt& deck_at, int line, int first, int last, std::string_view text) {
  std::string named = place_phrase(deck_at.lines, deck_at.nuclide_count, deck_at.application_mode,
                                   line, first, last);
  if (!named.empty()) named += ": ";
  return "KEM.INP: line " + std::to_string(line) + ", columns " + std::to_string(first) + "-" +
         std::to_string(last) + ": " + named + "\"" + std::string(text) + "\": ";
}

std::string place(const DeckAt& at, const FieldReading& r) {
  return place(at, r.line, r.field->first_column, r.field->last_column, r.text);
}

std::string field_of(const FieldReading& r) {
  std::string name(r.field->name);
  if (r.slot != 0) name += " of " + r.nuclide;
  return name;
}

// The sign test skips the first character because a sign there belongs to the number itself:
// "-1.5" has no exponent.
bool has_exponent(std::string_view text) {
  // A sign after the first character starts an exponent too ("1.5-3").
  return text.find_first_of("EeDd") != std::string_view::npos ||
         (text.size() > 1 && text.find_first_of("+-", 1) != std::string_view::npos);
}

// Warnings about one value as read.
void add_value_warnings(const DeckAt& at, const FieldReading& r, std::vector<std::string>& out) {
  const DeckField& f = *r.field;
  const std::string reads = field_of(r) + " reads as " + number(r.value);
  // Legal but unlikely: a value outside the domain is a problem of its own.
  const bool legal = in_domain(f.domain, r.value);
  // The limits are exclusive, so exactly 100 passes. This test and the next two need a value
  // inside its domain, while those on the written form further down apply to any real field that
  // is not blank.
  if (legal && f.name == "decay_constant" && r.value > 100.0f)
    out.push_back(place(at, r) + reads + " 1/yr, above 100 per year");
  if (legal && f.name.find("porosity") != std::string_view::npos && r.value > 0.7f)
    out.push_back(place(at, r) + reads + ", a porosity above 0.7");
  if (legal && f.name.starts_with("kd_") && r.value > 1.0e5f)
    out.push_back(place(at, r) + reads + " mL/g, a distribution coefficient above 1e5 mL/g");
  if (f.kind == FieldKind::real && !r.text.empty()) {
    // With two decimals in the edit, "150" reads as 1.5.
    if (f.digits() > 0 && r.text.find('.') == std::string::npos)
      out.push_back(place(at, r) + reads + ": without a decimal point its last " +
                    std::to_string(f.digits()) + " digits are decimals (" + std::string(f.edit) +
                    ")");
    // Under a scale factor of 1, "1.16" reads as 0.116 but "1.16E+00" as 1.16. Zero is the same
    // either way and is passed over.
    if (f.scale_factor != 0 && r.value != 0.0f && !has_exponent(r.text))
      out.push_back(place(at, r) + reads + ": without an exponent the scale factor " +
                    std::to_string(f.scale_factor) + "P divides it by 10; write it as " +
                    "in 1.1600E-06");
  }
}

std::string number(double value, const char* format = "%.6g") {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A decay constant more than 1 % from ln 2 / half-life of the library's nuclide of the
// name on card B1, with the half-life the deck's value implies.
void add_library_warning(const DeckAt& at, const FieldReading& r, std::vector<std::string>& out) {
  if (r.field->name != "decay_constant") return;
  const auto nuclide = find_nuclide_half_life(r.nuclide);
  if (!nuclide) return;
  const double library = std::log(2.0) / nuclide->half_life_years;
  const double deck = static_cast<double>(r.value);
  const double apart = std::fabs(deck - library) / library;
  // A half-life of 10 years gives 0.0693147 per year: a deck value of 0.07 is 0.99 % off and
  // passes, while 0.0701 is 1.1 % off and is reported. Written as a negation, the test also
  // returns when apart is not a number.
  if (!(apart > 0.01)) return;
  // Stays for a zero or negative constant, which implies no half-life; a zero is reported as 100.0
  // % off.
  std::string implied = "no decay";
  if (deck > 0.0) implied = "a half-life of " + number(std::log(2.0) / deck) + " years";
  out.push_back(place(at, r) + "decay_constant of " + r.nuclide + " reads as " + number(deck) +
                " 1/yr, " + implied + ": " + number(100.0 * apart, "%.1f") +
                " % from the nuclide library's " + number(library) + " 1/yr (" +
                std::string(nuclide->source) + " of " + number(nuclide->half_life_years) +
                " years)");
}

// Pads or cuts to exactly eight characters, so that a line ending right after the name compares
// equal to one with trailing blanks.
std::string name_columns(std::string_view line) {
  std::string name(line.substr(0, std::min<std::size_t>(8, line.size())));
  name.resize(8, ' ');
  return name;
}

// Leading blanks stay, so a shifted name shows its shift in the message.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The names of the property and risk cards against the inventory card's, and inventory
// names that a radon parent's would be in upper case.
void add_name_warnings(const DeckAt& at, std::vector<std::string>& out) {
  const std::span<const std::string> lines = at.lines;
  const int count = at.nuclide_count;
  const bool application_mode = at.application_mode;
  const NuclideCard block_a =
      application_mode ? NuclideCard::a_application : NuclideCard::a_inventory;
  static constexpr NuclideCard kLater[] = {NuclideCard::b1, NuclideCard::b2, NuclideCard::b3,
                                           NuclideCard::c1, NuclideCard::c2, NuclideCard::c3,
                                           NuclideCard::c4};
  auto line_text = [&](int line) -> std::string_view {
    if (line < 1 || static_cast<std::size_t>(line) > lines.size()) return {};
    return lines[static_cast<std::size_t>(line - 1)];
  };
  for (int n = 1; n <= count; ++n) {
    const int inventory_line = nuclide_card_line(block_a, count, n);
    // The deck ends before this inventory card, and the whole pass stops: there is no name to
    // compare the later cards with.
    if (static_cast<std::size_t>(inventory_line) > lines.size()) return;
    const std::string name = name_columns(line_text(inventory_line));
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Only a name that its case alone keeps out of the list is reported; one already in upper case
    // is passed over.
    if (upper != name && std::find(kRadonParentNames.begin(), kRadonParentNames.end(), upper) !=
                             kRadonParentNames.end()) {
      out.push_back(place(at, inventory_line, 1, 8, trimmed(name)) + "nuclide_name " +
                    trimmed(name) + " is not a radon parent: only the upper-case name " +
                    trimmed(upper) + " starts the radon group");
    }
    for (const NuclideCard card : kLater) {
      const int line = nuclide_card_line(card, count, n);
      // Unlike a missing inventory card, a missing later card skips only itself.
      if (static_cast<std::size_t>(line) > lines.size()) continue;
      const std::string other = name_columns(line_text(line));
      // Another nuclide's name: the blocks stand in another order, a problem of its own.
      // A name moved off column 1 has a warning of its own.
      const auto bare = [](const std::string& s) {
        const std::size_t first = s.find_first_not_of(' ');
        return first == std::string::npos ? std::string()
                                          : s.substr(first, s.find_last_not_of(' ') - first + 1);
      };
      // Case counts here: "co-60" differs from "CO-60". A blank name differs from a filled one and
      // is shown as (blank), unless names_another_nuclide holds for the line.
      if (other == name || names_another_nuclide(lines, count, n, line) ||
          (bare(other) == bare(name) && !bare(other).empty()))
        continue;
      // The card's first field gives the message its field name. The search result is used
      // unchecked, so each card in kLater needs an entry in deck_cards() with at least one field.
      const DeckField* field = fields_of_card(
          *std::find_if(deck_cards().begin(), deck_cards().end(),
                        [&](const DeckCard& c) { return c.nuclide_card == card; }))[0];
      out.push_back(place(at, line, 1, 8, trimmed(other)) + std::string(field->name) + " " +
                    (trimmed(other).empty() ? std::string("(blank)") : trimmed(other)) +
                    " differs from " + trimmed(name) + " on the inventory card of nuclide " +
                    std::to_string(n) + " (line " + std::to_string(inventory_line) + ")");
    }
  }
}

}  // namespace

std::vector<std::string> deck_warnings(std::span<const std::string> lines, int nuclide_count,
                                       bool application_mode) {
  std::vector<std::string> out;
  const DeckAt at{lines, nuclide_count, application_mode};
  for (const FieldReading& r : read_checked_fields(lines, nuclide_count, application_mode)) {
    add_value_warnings(at, r, out);
    add_library_warning(at, r, out);
  }
  add_name_warnings(at, out);
  return out;
}

}  // namespace kem
