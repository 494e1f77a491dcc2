#pragma once
// Every field of the input deck in one table: where it stands on its card, how it is
// read, its unit and meaning, and where the reader stores it. Deck writers (sampled
// decks, the deck reference) work from this table, so a deck they write is one the
// reader reads back field for field.
#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"

namespace kem {

// The eight cards of one nuclide, by block. Card A has two layouts: six inventories in
// inventory mode, one application rate in application mode.
enum class NuclideCard { none, a_inventory, a_application, b1, b2, b3, c1, c2, c3, c4 };

enum class FieldKind { integer, real, text };

// The values a deck may hold in a field, as its meaning allows. The deck reader rejects
// a value outside the domain of its field (after reading the whole deck, see
// deck/field_domains.h); unchecked fields are text, items read and not used, and the
// control integers that have checks of their own.
enum class FieldDomain {
  unchecked,
  any,           // any number: the sign carries meaning, or 0 or less is a switch
  non_negative,  // 0 or more
  fraction,      // 0 to 1
  at_most_one,   // up to 1: a share whose values of 0 or less are a switch
};

// "any value", "0 or more", "0 to 1", "at most 1"; "" when unchecked.
std::string_view domain_text(FieldDomain domain);
// Whether a value lies in the domain; a value that is not a finite number never does.
bool in_domain(FieldDomain domain, float value);
// The rule a value outside the domain breaks, as a report line ends it: "MUST NOT BE
// NEGATIVE", "MUST LIE BETWEEN 0 AND 1", "MUST NOT EXCEED 1", "MUST BE A NUMBER".
std::string_view domain_rule(FieldDomain domain, float value);

// Where the reader stores a field. Run-wide fields live in DeckValues (and
// active_soil_depth in the layer geometry); nuclide fields in a per-slot array of
// SlotTable or of Layers, indexed by the slot.
struct NotStored {};  // comment cards and the items read and not used
struct RunWideInt {
  int DeckValues::*member;
};
struct RunWideReal {
  float DeckValues::*member;
};
struct RunWideRealElement {
  std::array<float, 4> DeckValues::*member;
  int index;
};
struct RunWideText {
  std::array<char, 80> DeckValues::*member;
};
struct GeometryReal {
  float LayerGeometry::*member;  // of Layers::geometry
};
struct SlotReal {
  PerSlot<float> SlotTable::*member;
};
struct SlotKd {
  PerSlot<Array1<float, kDistributionCoefficients>> SlotTable::*member;
  int index;
};
struct SlotRisk {
  PerSlot<Table1<float, kEffects, kPathways>> SlotTable::*member;
  int effect;
  int pathway;
};
struct SlotName {
  PerSlot<NuclideName> SlotTable::*member;
};
struct LayerInventory {
  Array1<PerSlot<float>, kLayers> Layers::*member;
  int layer;
};
using FieldAccess =
    std::variant<NotStored, RunWideInt, RunWideReal, RunWideRealElement, RunWideText, GeometryReal,
                 SlotReal, SlotKd, SlotRisk, SlotName, LayerInventory>;

struct DeckField {
  std::string_view name;  // snake_case, unique over the deck
  int card;               // 1..28 for the run-wide cards, 0 for a nuclide card
  NuclideCard nuclide_card;
  int first_column;
  int last_column;
  FieldKind kind;
  std::string_view edit;  // edit descriptor of the card's read format, e.g. "F10.0"
  int scale_factor;       // the kP in force (1 on the risk cards)
  std::string_view unit;  // "-" for a pure number or fraction, "" for text
  std::string_view meaning;
  std::string_view after_read;  // what the reader makes of the value ("" when kept as read)
  FieldAccess access;
  FieldDomain domain = FieldDomain::unchecked;
  // How report lines name a checked field, upper case: "DISTRIBUTION COEFFICIENT
  // (AQUIFER)" (the nuclide's name follows it for a nuclide field).
  std::string_view report_name = "";

  int width() const { return last_column - first_column + 1; }
  bool is_nuclide_field() const { return nuclide_card != NuclideCard::none; }
  bool is_stored() const { return !std::holds_alternative<NotStored>(access); }
  // Decimal digits of the descriptor (the d of Fw.d or Ew.d; 0 otherwise).
  int digits() const;
};

// One card layout of the deck: its number (or nuclide card), the read format of the
// reader and what the card holds.
struct DeckCard {
  int card;  // 1..28, 0 for a nuclide card
  NuclideCard nuclide_card;
  std::string_view format;
  std::string_view subject;
};
// Cards 1 to 28, then the nuclide card layouts A, A (application mode), B1..C4.
std::span<const DeckCard> deck_cards();
// The fields of one card layout, in column order.
std::vector<const DeckField*> fields_of_card(const DeckCard& card);

// All fields: cards 1 to 28 in card order, then the nuclide cards in block order.
std::span<const DeckField> deck_fields();
// The field of that name, or nullptr.
const DeckField* find_deck_field(std::string_view name);
// As find_deck_field, but an unknown name throws DeckFieldError.
const DeckField& deck_field(std::string_view name);

// "card 12" or "nuclide card B2"; "nuclide card A (application mode)".
std::string card_label(const DeckField& field);
std::string_view nuclide_card_label(NuclideCard card);
// The 1-based deck line of a nuclide card of nuclide n (1..count) on a deck of `count`
// nuclides: 28 run-wide cards, then block A, block B (three cards each) and block C
// (four each).
int nuclide_card_line(NuclideCard card, int count, int n);

// A value that does not fit its field, or of a kind the field cannot hold.
struct DeckFieldError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The text of a value in the field's columns (exactly width() characters): numbers
// right-justified in a form the reader reads back (reals to the closest value the width
// can hold; the risk cards always with a decimal point and an exponent, as 1P needs),
// text left-justified. A value that does not fit, or is not finite, throws
// DeckFieldError naming card, field and value; nothing is cut.
std::string field_text(const DeckField& field, float value);
std::string field_text(const DeckField& field, int value);
std::string field_text(const DeckField& field, std::string_view text);
// Writes the field's text into its columns of `line`, padding a short line with blanks.
void write_field(std::string& line, const DeckField& field, float value);
void write_field(std::string& line, const DeckField& field, int value);
void write_field(std::string& line, const DeckField& field, std::string_view text);

// The model state the reader fills.
struct DeckModel {
  DeckValues& values;
  SlotTable& slots;
  Layers& layers;
};
// Where a field's value is stored for `slot` (ignored for run-wide fields): an int, a
// float or a run of characters; monostate for the fields that are not stored.
using FieldRef = std::variant<std::monostate, int*, float*, std::span<char>>;
FieldRef field_ref(const DeckField& field, DeckModel model, int slot = 0);

}  // namespace kem
