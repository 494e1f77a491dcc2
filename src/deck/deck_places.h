#pragma once
// What stands at a line and column of a deck: the card, the nuclide of a nuclide card and
// the field, named for messages as the deck reference names them ("nuclide card B2
// (distribution coefficients) of nuclide 3, RA-226, field kd_waste (mL/g)"), and what a
// field expects when its text cannot be read.
#include <span>
#include <string>
#include <string_view>

#include "deck/deck_fields.h"

namespace kem {

// The card layout a deck line is read with, on a deck of `nuclide_count` nuclides.
struct CardAt {
  const DeckCard* card = nullptr;  // nullptr beyond the deck's last card
  int nuclide = 0;                 // 1..N on a nuclide card, else 0
};
CardAt card_at_line(int line, int nuclide_count, bool application_mode);

// The field of the card whose columns hold `column`, or nullptr (columns between fields).
const DeckField* field_at(const CardAt& at, int column);

// "card 14 (infiltration-model soil)" or "nuclide card B2 (distribution coefficients) of
// nuclide 3, RA-226" (the name as it stands in columns 1-8 of the line, when any).
std::string card_description(const CardAt& at, std::string_view nuclide_name);
// "field kd_waste (mL/g)", "field soil_porosity (no unit)", "field nuclide_name".
std::string field_description(const DeckField& field);

// What the field's columns must hold, from the text found there: "expected a number such
// as 0.35, 40. or 3.0E+06", and a likely reading of a slip when one reads in the field
// ("did you mean "400."?" for "40O.", a decimal comma, a unit after the number, a tab).
std::string expected_text(const DeckField& field, std::string_view found);

// The card and field at `line` and `first_column` of a deck (`lines`), as one phrase:
// "nuclide card B2 (distribution coefficients) of nuclide 3, RA-226, field kd_waste
// (mL/g)"; only the card when no field starts there; "" beyond the deck's cards.
// With `last_column` beyond the field, the fields up to it: "card 28 (...), fields
// dispersion_option and stability_class".
std::string place_phrase(std::span<const std::string> lines, int nuclide_count,
                         bool application_mode, int line, int first_column, int last_column = 0);

// The text of columns first..last of line `line` (1-based), blanks beyond a short line;
// "" for a line the deck does not have.
std::string columns_text(std::span<const std::string> lines, int line, int first, int last);

}  // namespace kem
