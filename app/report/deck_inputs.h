// The inputs of a run as its deck gives them: every field of the deck field table with
// its name, unit and the value read from its columns, before anything is derived from it
// (the deck as the library reads it field by field). The run report's appendix shows them.
#pragma once

#include <string>
#include <vector>

#include "deck/deck_content.h"
#include "deck/deck_fields.h"

namespace kem::app {

struct DeckInput {
  const DeckField* field = nullptr;
  // The value as read: one for a run-wide field, one per nuclide (in deck order) for a
  // field of the nuclide cards.
  std::vector<std::string> values;
};

struct DeckInputs {
  std::vector<std::string> nuclides;     // names of the inventory cards, trailing blanks removed
  std::vector<DeckInput> run_wide;       // cards 1 to 28, in card and column order
  std::vector<DeckInput> nuclide_cards;  // the nuclide cards' fields but the names, in block order
  // Why the fields cannot be listed (a deck the model runs that the field-by-field reading
  // refuses, such as one whose cards name a nuclide in two ways); "" when they can.
  std::string unavailable;
};

// The fields of a deck read field by field, card A in the layout of the deck's mode.
// Integers in decimal, reals as the shortest text that reads back to the same
// single-precision value, texts without their trailing blanks.
DeckInputs deck_inputs(const DeckContent& deck);

}  // namespace kem::app
