// A deck as a value: its text, and its fields read and written by name through the deck
// field table, in their columns.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

#include "deck/deck_content.h"
#include "deck/deck_fields.h"
#include "deck/deck_toml.h"
#include "kem/deck.h"
#include "records/errors.h"
#include "records/field_spelling.h"
#include "records/input_unit.h"
#include "run/api_deck_text.h"

namespace kem {
namespace {

constexpr int kRunWideCards = 28;

std::string trimmed_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

[[noreturn]] void refuse(const DeckField* field, std::string message, int line = 0,
                         std::string nuclide = {}) {
  Diagnostic d;
  d.file = "KEM.INP";
  d.message = std::move(message);
  d.line = line;
  if (field != nullptr) {
    d.field = std::string(field->name);
    d.card = card_label(*field);
    d.first_column = field->first_column;
    d.last_column = field->last_column;
  }
  d.nuclide = std::move(nuclide);
  d.text = d.file;
  if (d.line > 0) d.text += ": line " + std::to_string(d.line);
  if (d.first_column > 0)
    d.text += ", columns " + std::to_string(d.first_column) + "-" + std::to_string(d.last_column);
  d.text += ": " + (d.field.empty() ? std::string() : d.field + ": ") + d.message;
  throw DeckError(std::move(d));
}

// A double as people write it, for messages: "1e+30", "0.35".
std::string shortest(double d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", d);
  // Digits are added until the text reads back to the same double: 0.35 stops at two. Seventeen
  // are enough for a finite double; a NaN equals nothing, so it falls through to the text made
  // first.
  for (int digits = 1; digits <= 17; ++digits) {
    char candidate[32];
    std::snprintf(candidate, sizeof candidate, "%.*g", digits, d);
    if (std::strtod(candidate, nullptr) == d) return candidate;
  }
  return text;
}

const DeckField& known_field(std::string_view name) {
  const DeckField* field = find_deck_field(name);
  if (field == nullptr) refuse(nullptr, "no deck field is named \"" + std::string(name) + "\"");
  return *field;
}

// A field's value read from its text as the deck reader reads it.
FieldSetting read_value(const DeckField& field, std::string_view text, int line,
                        const std::string& nuclide) {
  std::string why;
  switch (field.kind) {
    case FieldKind::integer: {
      int v = 0;
      if (!records::read_integer_field(text, v, why)) refuse(&field, why, line, nuclide);
      return v;
    }
    case FieldKind::real: {
      float v = 0.0f;
      if (!records::read_real_field(text, field.digits(), field.scale_factor, v, why))
        refuse(&field, why, line, nuclide);
      // The field is read in single precision and only then widened: a card with 0.35 gives
      // 0.3499999940395355, which does not equal the double 0.35.
      return static_cast<double>(v);
    }
    case FieldKind::text:
      break;
  }
  return trimmed_right(text);
}

// The text that stands for `value` in the field: exactly the field's width, reading back
// to exactly the value.
std::string text_for(const DeckField& field, const FieldSetting& value, int line,
                     const std::string& nuclide) {
  try {
    switch (field.kind) {
      case FieldKind::integer: {
        int v = 0;
        if (const int* i = std::get_if<int>(&value)) {
          v = *i;
        } else if (const double* d = std::get_if<double>(&value)) {
          // Tested before the cast, because converting a double outside int's range is undefined.
          // The condition is negated so that a NaN, which fails the comparison, is refused too:
          // 3.0 passes, 3.5 fails the trunc test and infinity fails the bound.
          if (!(std::trunc(*d) == *d && std::fabs(*d) <= 2147483647.0))
            refuse(&field, "an integer field cannot hold " + shortest(*d), line, nuclide);
          v = static_cast<int>(*d);
        } else {
          refuse(&field, "an integer field cannot hold a text", line, nuclide);
        }
        const records::Spelling spelling = records::integer_spelling(v, field.width());
        if (!spelling.fits)
          refuse(&field, "cannot write " + std::to_string(v) + ": " + spelling.why, line, nuclide);
        // Right-justified: 42 in a field five wide gets three blanks before it. The subtraction is
        // unsigned, so it depends on the fits test above having turned away a longer spelling.
        return std::string(static_cast<std::size_t>(field.width()) - spelling.text.size(), ' ') +
               spelling.text;
      }
      case FieldKind::real: {
        double d = 0.0;
        if (const int* i = std::get_if<int>(&value)) {
          d = static_cast<double>(*i);
        } else if (const double* x = std::get_if<double>(&value)) {
          d = *x;
        } else {
          refuse(&field, "a real field cannot hold a text", line, nuclide);
        }
        // The range is checked before the narrowing below, since a double beyond the largest float
        // has no defined conversion. Within the range the value may still be rounded, and it is
        // the rounded float that must read back.
        if (!std::isfinite(d) ||
            std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
          refuse(&field, "cannot hold " + shortest(d) + ": not a finite single-precision value",
                 line, nuclide);
        const auto f = static_cast<float>(d);
        // The shortest text the field reads back bit for bit, right-justified.
        const records::Spelling spelling =
            records::real_spelling(f, field.width(), field.digits(), field.scale_factor);
        if (!spelling.fits)
          refuse(&field, "cannot write " + shortest(d) + ": " + spelling.why, line, nuclide);
        std::string text =
            std::string(static_cast<std::size_t>(field.width()) - spelling.text.size(), ' ') +
            spelling.text;
        float back = 0.0f;
        std::string why;
        // Compared by bits because 0 and -0 are equal as numbers: a -0 that came back as 0 would
        // otherwise pass.
        if (!records::read_real_field(text, field.digits(), field.scale_factor, back, why) ||
            std::bit_cast<std::uint32_t>(back) != std::bit_cast<std::uint32_t>(f)) {
          refuse(&field,
                 "cannot write " + shortest(d) + " exactly (\"" + text + "\" reads back otherwise)",
                 line, nuclide);
        }
        return text;
      }
      case FieldKind::text:
        if (const std::string* s = std::get_if<std::string>(&value)) return field_text(field, *s);
        refuse(&field, "a text field takes a text", line, nuclide);
    }
  } catch (const DeckFieldError& e) {
    // Raised again as a DeckError, so that callers of set get the line, the columns and the
    // nuclide along with the reason.
    refuse(&field, e.what(), line, nuclide);
  }
  return {};
}

}  // namespace

std::vector<FieldInfo> deck_field_table() {
  std::vector<FieldInfo> table;
  for (const DeckField& f : deck_fields()) {
    FieldInfo info;
    info.name = std::string(f.name);
    info.card = card_label(f);
    info.per_nuclide = f.is_nuclide_field();
    info.first_column = f.first_column;
    info.last_column = f.last_column;
    info.kind = f.kind == FieldKind::integer ? "integer"
                : f.kind == FieldKind::real  ? "real"
                                             : "text";
    info.edit = std::string(f.edit);
    info.unit = std::string(f.unit);
    info.meaning = std::string(f.meaning);
    info.domain = std::string(domain_text(f.domain));
    table.push_back(std::move(info));
  }
  return table;
}

Deck Deck::read(const std::filesystem::path& path) {
  std::error_code ec;
  // An error here counts as not a directory, so a path that does not exist goes on as a file name
  // and the read below reports it.
  const bool directory = std::filesystem::is_directory(path, ec);
  const std::filesystem::path file = directory ? path / "KEM.INP" : path;
  Deck deck;
  try {
    deck.text_ = records::read_input_file(file, directory ? "KEM.INP" : file.filename().string());
  } catch (const InputError& error) {
    Diagnostic d;
    d.file = file.string();
    d.message = error.what();
    d.text = error.what();
    throw DeckError(std::move(d));
  }
  // find_climate looks here first; decks made from text or TOML leave it empty and have no such
  // place.
  deck.directory_ = directory ? path : file.parent_path();
  return deck;
}

// Takes the text unchecked, so a faulty deck is refused only when a field of it is read or set.
Deck Deck::from_text(std::string text) {
  Deck deck;
  deck.text_ = std::move(text);
  return deck;
}

Deck Deck::from_toml(std::string_view toml, const std::string& name) {
  Deck deck;
  try {
    // The TOML deck is written out in fixed columns at once, so get and set work on it just as on
    // a deck read from a file.
    deck.text_ = fixed_deck_text(deck_from_toml(toml, name));
  } catch (const InputError& error) {
    Diagnostic d;
    d.file = error.file.empty() ? name : error.file;
    d.line = error.line;
    d.first_column = error.first_column;
    d.last_column = error.last_column;
    d.message = error.reason.empty() ? std::string(error.what()) : error.reason;
    d.text = error.what();
    throw DeckError(std::move(d));
  } catch (const DeckFieldError& error) {
    Diagnostic d;
    d.file = name;
    d.message = error.what();
    d.text = name + ": " + error.what();
    throw DeckError(std::move(d));
  }
  return deck;
}

namespace {

// Reads a run-wide integer, whose card number is also its line. The field must be of integer kind,
// or std::get throws for the wrong alternative.
int integer_at(const DeckText& deck, std::string_view name) {
  const DeckField& field = deck_field(name);
  const int line = field.card;
  if (!deck.has_line(line))
    refuse(&field, "the deck ends before card " + std::to_string(line), line);
  return std::get<int>(read_value(field, deck.columns(line, field), line, {}));
}

struct NuclidePlace {
  int count = 0;
  int slot = 0;  // 1-based
  bool application_mode = false;
};

// Finds a nuclide's slot by its name and checks that the field belongs to the deck's mode. The
// count comes first because it bounds the search and later helps nuclide_card_line place the
// cards; one outside the range is refused before the search starts.
NuclidePlace nuclide_place(const DeckText& deck, const DeckField& field, std::string_view nuclide) {
  NuclidePlace place;
  place.count = integer_at(deck, "nuclide_count");
  if (place.count < 1 || place.count > kMaxNuclides)
    refuse(&deck_field("nuclide_count"),
           "the nuclide count " + std::to_string(place.count) + " is outside 1.." +
               std::to_string(kMaxNuclides),
           2);
  place.application_mode = integer_at(deck, "application_years") > 0;
  const DeckField& name = deck_field("nuclide_name");
  for (int n = 1; n <= place.count; ++n) {
    const int line = kRunWideCards + n;
    if (!deck.has_line(line))
      refuse(&name, "the deck ends before the inventory card of nuclide " + std::to_string(n),
             line);
    // Only the card's trailing blanks are dropped, so case and leading blanks must match. Of two
    // nuclides with the same name the first is taken.
    if (trimmed_right(deck.columns(line, name)) == nuclide) {
      place.slot = n;
      break;
    }
  }
  if (place.slot == 0)
    refuse(&field, "the deck has no nuclide \"" + std::string(nuclide) + "\"", 0,
           std::string(nuclide));
  const bool application_card = field.nuclide_card == NuclideCard::a_application;
  const bool inventory_card = field.nuclide_card == NuclideCard::a_inventory;
  // With application_years 0 the deck is in inventory mode and a field of the application card A
  // is refused; above 0 it is the reverse. Fields of the other nuclide cards pass in both modes.
  if ((application_card && !place.application_mode) || (inventory_card && place.application_mode)) {
    refuse(&field,
           std::string("the field is on card A of ") +
               (application_card ? "application" : "inventory") + " mode; this deck is in " +
               (place.application_mode ? "application" : "inventory") + " mode",
           0, std::string(nuclide));
  }
  return place;
}

// The deck line of a field: its card for a run-wide field, its nuclide's card else.
int field_line(const DeckText& deck, const DeckField& field, std::string_view nuclide) {
  if (!field.is_nuclide_field()) return field.card;
  const NuclidePlace place = nuclide_place(deck, field, nuclide);
  return nuclide_card_line(field.nuclide_card, place.count, place.slot);
}

const DeckField& field_for(std::string_view name, bool per_nuclide) {
  const DeckField& field = known_field(name);
  if (field.is_nuclide_field() != per_nuclide)
    refuse(&field, per_nuclide ? "a run-wide field: ask for it without a nuclide"
                               : "a field of the nuclide cards: ask for it with a nuclide");
  if (field.kind != FieldKind::text && !field.is_stored() && field.edit.empty())
    refuse(&field, "the field is not read");
  return field;
}

FieldValue value_at(const DeckText& deck, const DeckField& field, int line,
                    const std::string& nuclide) {
  if (!deck.has_line(line))
    refuse(&field, "the deck ends before line " + std::to_string(line), line, nuclide);
  FieldValue value;
  value.text = deck.columns(line, field);
  value.value = read_value(field, value.text, line, nuclide);
  value.unit = std::string(field.unit);
  return value;
}

}  // namespace

std::vector<std::string> Deck::nuclides() const {
  const DeckText deck(text_);
  const int count = integer_at(deck, "nuclide_count");
  std::vector<std::string> names;
  const DeckField& name = deck_field("nuclide_name");
  // More lenient than nuclide_place: a count above kMaxNuclides is cut off there, a count below 1
  // gives no names, and a deck that ends early gives those it has. An unreadable count still
  // throws.
  for (int n = 1; n <= count && n <= kMaxNuclides; ++n) {
    const int line = kRunWideCards + n;
    if (!deck.has_line(line)) break;
    names.push_back(trimmed_right(deck.columns(line, name)));
  }
  return names;
}

FieldValue Deck::get(std::string_view field) const {
  const DeckField& f = field_for(field, false);
  const DeckText deck(text_);
  return value_at(deck, f, f.card, {});
}

FieldValue Deck::get(std::string_view field, std::string_view nuclide) const {
  const DeckField& f = field_for(field, true);
  const DeckText deck(text_);
  return value_at(deck, f, field_line(deck, f, nuclide), std::string(nuclide));
}

void Deck::set(std::string_view field, const FieldSetting& value) {
  const DeckField& f = field_for(field, false);
  DeckText deck(text_);
  if (!deck.has_line(f.card))
    refuse(&f, "the deck ends before card " + std::to_string(f.card), f.card);
  // The new text is formed and checked before anything is replaced, and text_ is assigned last, so
  // a refused value leaves the deck as it was.
  deck.replace_columns(f.card, f, text_for(f, value, f.card, {}));
  text_ = deck.text();
}

void Deck::set(std::string_view field, std::string_view nuclide, const FieldSetting& value) {
  const DeckField& f = field_for(field, true);
  DeckText deck(text_);
  // Worked out from the present text, so an earlier set of nuclide_count, nuclide_name or
  // application_years can change which line, if any, is found here.
  const int line = field_line(deck, f, nuclide);
  // field_line has checked only the inventory cards up to the nuclide's own; its other cards may
  // still lie past the end of the text.
  if (!deck.has_line(line))
    refuse(&f, "the deck ends before line " + std::to_string(line), line, std::string(nuclide));
  deck.replace_columns(line, f, text_for(f, value, line, std::string(nuclide)));
  text_ = deck.text();
}

}  // namespace kem
