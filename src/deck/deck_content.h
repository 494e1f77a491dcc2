#pragma once
// A deck as the values of its fields, by the field names of the deck field table: what
// a named-field deck (site.toml) holds and what the fixed-column deck KEM.INP is written
// from. Reading a KEM.INP into it keeps every field as read (before anything the reader
// derives from it) and the cards as they stood, so that a deck written back from unchanged
// values is the same text.
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "deck/deck_fields.h"

namespace kem {

// The value of one field: an integer (Iw), a real (Fw.d, Ew.d) or a text (A80, A8), the
// text as bytes with its trailing blanks removed.
using FieldScalar = std::variant<int, float, std::string>;
using FieldMap = std::map<std::string, FieldScalar, std::less<>>;

struct NuclideContent {
  std::string name;  // as on its cards, trailing blanks removed: "CS-137"
  FieldMap values;   // every field of its eight cards but the names
};

struct DeckContent {
  FieldMap run_wide;  // every field of cards 1 to 28
  std::vector<NuclideContent> nuclides;
  // The 28 + 8N cards as they stood in the file they were read from (empty for a deck
  // made otherwise): a card whose fields read to the values above is written back as it
  // stood, so the copy of the deck at the head of the report stays the same.
  std::vector<std::string> cards_as_written;
  // Records after the last card: not read, copied into the report.
  std::vector<std::string> after_last_card;

  // A positive application_years selects application mode (card A holds a rate).
  bool application_mode() const;
};

// The fields of the run-wide cards, of the nuclide cards of the deck's mode (names left
// out), in deck order.
std::vector<const DeckField*> run_wide_fields();
std::vector<const DeckField*> nuclide_value_fields(bool application_mode);
// The card layouts a nuclide's eight cards take, in block order (A, B1..B3, C1..C4).
std::vector<const DeckCard*> nuclide_card_layouts(bool application_mode);

// Reads a fixed-column deck field by field. A field that cannot be read, a nuclide count
// outside 1..46, a deck that ends before its last card and names that differ between the
// cards of a nuclide are InputErrors naming `display_name`, the line, the columns and the
// field.
DeckContent read_deck_content(std::string_view text, const std::string& display_name);

// The fixed-column deck: each value in its field's columns in the shortest spelling that
// reads back bit for bit. A missing field, a value of the wrong kind or one that cannot be
// written exactly in its columns throws DeckFieldError naming the card, the field (and
// the nuclide) and the value.
std::string fixed_deck_text(const DeckContent& deck);

// Whether a card as written that stands for the field's card (the run-wide card, or the
// card of that layout naming nuclide `nuclide`, 0-based; -1 for a run-wide field) reads
// the field as `value`: such a value is written back with its card even when no spelling
// of it fits the columns (a value typed with the field's own rules, 2.2100002 under 1P).
bool card_as_written_holds(const DeckContent& deck, const DeckField& field, int nuclide,
                           const FieldScalar& value);

// The text of one value in its field's columns (exactly width() characters).
std::string spelled_field_text(const DeckField& field, const FieldScalar& value);

}  // namespace kem
