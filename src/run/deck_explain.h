#pragma once
// The deck explained field by field: every card as the reader reads it (each field's
// name, columns, text, value as read, unit and domain), then the values the reader
// derives from them that the report's echo shows, for `kem check --explain`.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "deck/deck_fields.h"

namespace kem {

struct ExplainedField {
  const DeckField* field = nullptr;
  std::string text;             // the columns' text, blanks around removed
  bool readable = true;         // false: the text is not a number of the field's edit
  std::optional<double> value;  // a number as read (a float or an integer); none for text
  bool in_domain = true;        // the value lies in the field's domain (or it has none)
};

struct ExplainedCard {
  int line = 0;
  std::string label;    // "card 12 (site)", "nuclide card B2 (...) of nuclide 3, RA-226"
  bool present = true;  // false: the deck ends before this card
  std::vector<ExplainedField> fields;
};

struct DerivedValue {
  std::string name;     // "contaminated_area", "total_inventory"
  std::string nuclide;  // for a value of one nuclide, else ""
  double value = 0.0;
  std::string unit;
  std::string meaning;  // how the reader forms it
  bool echoed = true;   // the report's echo prints it
};

struct DeckExplanation {
  int nuclide_count = 0;  // as card 2 gives it (0 when unreadable or outside 1..46)
  bool application_mode = false;
  std::vector<ExplainedCard> cards;
  // Empty when the reader does not read the deck to its end.
  std::vector<DerivedValue> derived;
};

// The deck `lines` (one string per line) card by card: the 28 run-wide cards and, when
// card 2 gives a count the model holds, the eight cards of each nuclide.
DeckExplanation explain_deck(std::span<const std::string> lines);

}  // namespace kem
