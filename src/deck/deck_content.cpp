/*
 * Turns a fixed-column deck into named field values and back. read_deck_content cuts each card
 * into its fields, checks the nuclide count before it locates nuclide cards, and keeps the cards
 * as text beside the values. fixed_deck_text goes the other way: it reuses a kept card when every
 * field on it still reads to the current value, and otherwise spells the card anew. Both
 * directions rest on the same field table, and reuse is decided by read_scalar and same_value, so
 * a value counts as unchanged only if the columns read back to it exactly.
 */
#include "deck/deck_content.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "deck/run_wide_cards.h"
#include "records/errors.h"
#include "records/field_spelling.h"
#include "records/input_unit.h"

namespace kem {
namespace {

constexpr int kRunWideCards = 28;

std::string trimmed_right(std::string_view s) {
  const auto last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

// The field's columns of a line, blanks where the line is shorter.
std::string columns_of(std::string_view line, const DeckField& f) {
  // Columns count from 1, so column 9 is index 8. The test against the line's size comes first
  // because substr throws when it starts past the end; the resize then pads a short or absent
  // field with blanks.
  const auto first = static_cast<std::size_t>(f.first_column - 1);
  std::string text = first < line.size() ? std::string(line.substr(first, f.width())) : "";
  text.resize(static_cast<std::size_t>(f.width()), ' ');
  return text;
}

std::string describe(const DeckField& f) {
  return card_label(f) + ", field " + std::string(f.name) + " (columns " +
         std::to_string(f.first_column) + "-" + std::to_string(f.last_column) + ", " +
         std::string(f.edit) + ")";
}

std::string shown(const FieldScalar& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const float* x = std::get_if<float>(&v)) {
    if (std::isnan(*x)) return "nan";
    if (std::isinf(*x)) return *x < 0.0f ? "-inf" : "inf";
    std::array<char, 48> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), *x);
    return std::string(buf.data(), r.ptr);
  }
  return "\"" + std::get<std::string>(v) + "\"";
}

// Always throws, so spelled_field_text can dereference a pointer right after the test that calls
// this for null.
[[noreturn]] void refuse(const DeckField& f, const FieldScalar& v, const std::string& why) {
  throw DeckFieldError(describe(f) + ": " + shown(v) + " " + why);
}

// One field read from its columns; false (with the reason) when it cannot be read.
bool read_scalar(std::string_view line, const DeckField& f, FieldScalar& out, std::string& why) {
  // A text field cannot fail: its blanks on the right are dropped, and an all-blank field gives an
  // empty string. The numeric readers get the padded text, so a short line and one filled out with
  // blanks read alike.
  const std::string text = columns_of(line, f);
  if (f.kind == FieldKind::text) {
    out = trimmed_right(text);
    return true;
  }
  if (f.kind == FieldKind::integer) {
    int v = 0;
    if (!records::read_integer_field(text, v, why)) return false;
    out = v;
    return true;
  }
  float v = 0.0f;
  if (!records::read_real_field(text, f.digits(), f.scale_factor, v, why)) return false;
  out = v;
  return true;
}

// Different kinds are never the same, so integer 3 does not match real 3.0. Reals compare by bits:
// 0.0 and -0.0 differ, while a nan matches a nan of the same bits, which == would deny.
bool same_value(const FieldScalar& a, const FieldScalar& b) {
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

// Relies on deck_cards() listing the run-wide cards first and in order, card 1 at index 0.
const DeckCard& run_wide_card(int card) {
  return deck_cards()[static_cast<std::size_t>(card - 1)];
}

std::string subject_of(const DeckCard& card) {
  return card.card > 0
             ? "card " + std::to_string(card.card) + " (" + std::string(card.subject) + ")"
             : "card " + std::string(nuclide_card_label(card.nuclide_card)) + " (" +
                   std::string(card.subject) + ")";
}

// What a card's fields hold: a value by field name; a nuclide card's names are the
// nuclide's name.
struct CardSource {
  const FieldMap& values;
  const std::string* name = nullptr;

  // The result refers either into values or to scratch, so the caller keeps scratch alive, and the
  // next nuclide name overwrites it. With no name set, text fields come from values like the
  // others, as run-wide cards need.
  const FieldScalar& operator()(const DeckField& f, FieldScalar& scratch) const {
    if (name != nullptr && f.kind == FieldKind::text) {
      scratch = *name;
      return scratch;
    }
    const auto it = values.find(f.name);
    if (it == values.end()) throw DeckFieldError(describe(f) + ": no value given");
    return it->second;
  }
};

// Builds a card by placing each spelled field at its columns. A field in columns 9-18 grows the
// line to at least 18 characters and replaces 10 of them from index 8, so columns between fields
// stay blank.
std::string card_line(const DeckCard& card, const CardSource& source) {
  std::string line;
  FieldScalar scratch;
  for (const DeckField* f : fields_of_card(card)) {
    const std::string text = spelled_field_text(*f, source(*f, scratch));
    const auto end = static_cast<std::size_t>(f->last_column);
    if (line.size() < end) line.resize(end, ' ');
    line.replace(static_cast<std::size_t>(f->first_column - 1), text.size(), text);
  }
  return trimmed_right(line);
}

// True only if each field on the line both reads and matches its value. Once a field reads, a
// value missing from the source throws through CardSource instead of counting as a mismatch.
bool reads_to(std::string_view line, const DeckCard& card, const CardSource& source) {
  FieldScalar scratch;
  for (const DeckField* f : fields_of_card(card)) {
    FieldScalar read;
    std::string why;
    if (!read_scalar(line, *f, read, why)) return false;
    if (!same_value(read, source(*f, scratch))) return false;
  }
  return true;
}

// The cards as written that may stand for a card of the deck: the same run-wide card, or
// a nuclide card of the same layout that names the nuclide.
std::vector<const std::string*> kept_candidates(const DeckContent& deck, const DeckCard& card,
                                                const std::string* name) {
  // Run-wide cards are matched by position and nuclide cards by name, so a nuclide moved to
  // another place in the list still finds its cards. The pointers lead into cards_as_written and
  // hold until that vector changes.
  const auto& kept = deck.cards_as_written;
  std::vector<const std::string*> out;
  if (card.card > 0) {
    if (static_cast<std::size_t>(card.card) <= kept.size())
      out.push_back(&kept[static_cast<std::size_t>(card.card - 1)]);
    return out;
  }
  // The nuclide count of the kept cards comes from their number, as it may differ from the present
  // count: 44 lines give (44 - 28) / 8 = 2. Testing for 36 first keeps the unsigned subtraction
  // from wrapping; a length that fits no whole number of nuclides gives 0 and so no candidates.
  const int kept_count =
      kept.size() >= 36 && (kept.size() - 28) % 8 == 0 ? static_cast<int>(kept.size() - 28) / 8 : 0;
  for (int j = 1; j <= kept_count; ++j) {
    const std::string& candidate =
        kept[static_cast<std::size_t>(nuclide_card_line(card.nuclide_card, kept_count, j) - 1)];
    if (name != nullptr &&
        trimmed_right(candidate.substr(0, std::min<std::size_t>(8, candidate.size()))) == *name)
      out.push_back(&candidate);
  }
  return out;
}

const DeckCard& card_of(const DeckField& f) {
  for (const DeckCard& c : deck_cards())
    if (c.card == f.card && c.nuclide_card == f.nuclide_card) return c;
  throw DeckFieldError(describe(f) + ": no card layout");
}

}  // namespace

bool card_as_written_holds(const DeckContent& deck, const DeckField& field, int nuclide,
                           const FieldScalar& value) {
  const std::string* name = nuclide >= 0 && static_cast<std::size_t>(nuclide) < deck.nuclides.size()
                                ? &deck.nuclides[static_cast<std::size_t>(nuclide)].name
                                : nullptr;
  for (const std::string* line : kept_candidates(deck, card_of(field), name)) {
    FieldScalar read;
    std::string why;
    if (read_scalar(*line, field, read, why) && same_value(read, value)) return true;
  }
  return false;
}

bool DeckContent::application_mode() const {
  const auto it = run_wide.find("application_years");
  // A missing value, or one that is not an integer, counts as no application mode instead of an
  // error.
  const int* years = it == run_wide.end() ? nullptr : std::get_if<int>(&it->second);
  return years != nullptr && *years > 0;
}

std::vector<const DeckField*> run_wide_fields() {
  std::vector<const DeckField*> out;
  for (int c = 1; c <= kRunWideCards; ++c)
    for (const DeckField* f : fields_of_card(run_wide_card(c))) out.push_back(f);
  return out;
}

std::vector<const DeckCard*> nuclide_card_layouts(bool application_mode) {
  std::vector<const DeckCard*> out;
  const NuclideCard skipped =
      application_mode ? NuclideCard::a_inventory : NuclideCard::a_application;
  for (const DeckCard& c : deck_cards())
    if (c.nuclide_card != NuclideCard::none && c.nuclide_card != skipped) out.push_back(&c);
  return out;
}

std::vector<const DeckField*> nuclide_value_fields(bool application_mode) {
  std::vector<const DeckField*> out;
  for (const DeckCard* c : nuclide_card_layouts(application_mode))
    for (const DeckField* f : fields_of_card(*c))
      if (f->kind != FieldKind::text) out.push_back(f);
  return out;
}

DeckContent read_deck_content(std::string_view text, const std::string& display_name) {
  records::InputUnit unit;
  unit.open_text(std::string(text), display_name);
  const std::span<const std::string> lines = unit.lines();
  DeckContent deck;
  const auto line_of = [&](int number, const DeckCard& card) -> const std::string& {
    if (number > static_cast<int>(lines.size()))
      throw InputError(display_name, number, "the deck ends before " + subject_of(card));
    return lines[static_cast<std::size_t>(number - 1)];
  };
  const auto read_field = [&](const std::string& line, int number, const DeckField& f,
                              const std::string& whose) {
    FieldScalar v;
    std::string why;
    if (!read_scalar(line, f, v, why))
      throw InputError(display_name, number, f.first_column, f.last_column,
                       card_label(f) + whose + ", field " + std::string(f.name) + ": " + why);
    return v;
  };
  for (int c = 1; c <= kRunWideCards; ++c) {
    const DeckCard& card = run_wide_card(c);
    const std::string& line = line_of(c, card);
    for (const DeckField* f : fields_of_card(card))
      deck.run_wide[std::string(f->name)] = read_field(line, c, *f, "");
  }
  // The loop above has stored every run-wide field, so at() finds the count. It is tested before
  // use, since it fixes where each nuclide card lies and how large total becomes.
  const int count = std::get<int>(deck.run_wide.at("nuclide_count"));
  if (count < 1 || count > kMaxSlots) {
    const DeckField& f = deck_field("nuclide_count");
    throw InputError(display_name, 2, f.first_column, f.last_column,
                     "card 2, field nuclide_count: " + std::to_string(count) +
                         " nuclides; a deck holds 1 to " + std::to_string(kMaxSlots));
  }
  // The mode comes from a run-wide field, so the layouts can be chosen only after cards 1 to 28
  // are read.
  const bool application = deck.application_mode();
  const auto layouts = nuclide_card_layouts(application);
  for (int n = 1; n <= count; ++n) {
    NuclideContent nuclide;
    bool named = false;
    std::string first_card;
    for (const DeckCard* card : layouts) {
      const int number = nuclide_card_line(card->nuclide_card, count, n);
      const std::string& line = line_of(number, *card);
      const std::string whose = " of nuclide " + std::to_string(n);
      for (const DeckField* f : fields_of_card(*card)) {
        FieldScalar v = read_field(line, number, *f, whose);
        if (f->kind != FieldKind::text) {
          nuclide.values[std::string(f->name)] = v;
        } else if (!named) {
          // The first name read becomes the nuclide's name and its later cards must repeat it. The
          // flag named marks this, not an empty name, so a blank name on the first card binds the
          // others too.
          nuclide.name = std::get<std::string>(v);
          first_card = "line " + std::to_string(number);
          named = true;
        } else if (std::get<std::string>(v) != nuclide.name) {
          throw InputError(display_name, number, f->first_column, f->last_column,
                           card_label(*f) + whose + " names \"" + std::get<std::string>(v) +
                               "\" where its inventory card (" + first_card + ") names \"" +
                               nuclide.name + "\"; the cards of a nuclide give one name");
        }
      }
    }
    deck.nuclides.push_back(std::move(nuclide));
  }
  const auto total = static_cast<std::size_t>(kRunWideCards + 8 * count);
  deck.cards_as_written.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(total));
  deck.after_last_card.assign(lines.begin() + static_cast<std::ptrdiff_t>(total), lines.end());
  return deck;
}

std::string spelled_field_text(const DeckField& f, const FieldScalar& value) {
  const auto width = static_cast<std::size_t>(f.width());
  if (f.kind == FieldKind::text) {
    const std::string* text = std::get_if<std::string>(&value);
    if (text == nullptr) refuse(f, value, "is a number; the field holds a text");
    if (text->size() > width)
      refuse(f, value,
             "is " + std::to_string(text->size()) + " characters long; the field has " +
                 std::to_string(width));
    if (text->find_first_of("\r\n") != std::string::npos)
      refuse(f, value, "holds a line end; a field holds none");
    return *text + std::string(width - text->size(), ' ');
  }
  records::Spelling spelling;
  if (f.kind == FieldKind::integer) {
    const int* v = std::get_if<int>(&value);
    if (v == nullptr) refuse(f, value, "is not an integer; the field holds a whole number");
    spelling = records::integer_spelling(*v, f.width());
  } else {
    float v = 0.0f;
    if (const float* x = std::get_if<float>(&value)) {
      v = *x;
    } else if (const int* i = std::get_if<int>(&value)) {
      // An integer is accepted for a real field only if the float holds it exactly: 16777217
      // becomes 16777216 and is refused. The comparison uses long long because the largest int
      // rounds up to 2147483648, which an int cannot hold.
      v = static_cast<float>(*i);
      if (static_cast<long long>(v) != *i)
        refuse(f, value, "has no single-precision value; give it as a real");
    } else {
      refuse(f, value, "is a text; the field holds a number");
    }
    spelling = records::real_spelling(v, f.width(), f.digits(), f.scale_factor);
  }
  // Tested before the padding, whose unsigned subtraction needs a text no longer than the field.
  if (!spelling.fits) refuse(f, value, spelling.why);
  return std::string(width - spelling.text.size(), ' ') + spelling.text;
}

std::string fixed_deck_text(const DeckContent& deck) {
  const int count = static_cast<int>(deck.nuclides.size());
  {
    // nuclide_count must be an integer equal to the list's length, because the reader finds the
    // nuclide cards from it; with the two at odds the written deck would not read back to the same
    // nuclides.
    const DeckField& f = deck_field("nuclide_count");
    const auto it = deck.run_wide.find(f.name);
    if (it == deck.run_wide.end() || !same_value(it->second, FieldScalar(count)))
      throw DeckFieldError(describe(f) + ": " +
                           (it == deck.run_wide.end() ? "no value given" : shown(it->second)) +
                           ", but the deck holds " + std::to_string(count) + " nuclides");
  }
  const auto& kept = deck.cards_as_written;
  std::vector<std::string> out;
  for (int c = 1; c <= kRunWideCards; ++c) {
    const DeckCard& card = run_wide_card(c);
    const CardSource source{deck.run_wide};
    const auto k = static_cast<std::size_t>(c - 1);
    // A kept card is reused whole, with its own spelling and anything outside its fields; one
    // changed value makes the whole card be spelled anew.
    if (k < kept.size() && reads_to(kept[k], card, source))
      out.push_back(kept[k]);
    else
      out.push_back(card_line(card, source));
  }
  const auto layouts = nuclide_card_layouts(deck.application_mode());
  std::vector<std::string> block_lines(static_cast<std::size_t>(8 * count));
  for (int n = 1; n <= count; ++n) {
    const NuclideContent& nuclide = deck.nuclides[static_cast<std::size_t>(n - 1)];
    const CardSource source{nuclide.values, &nuclide.name};
    for (const DeckCard* card : layouts) {
      std::string line;
      bool found = false;
      for (const std::string* candidate : kept_candidates(deck, *card, &nuclide.name)) {
        if (reads_to(*candidate, *card, source)) {
          line = *candidate;
          found = true;
          break;
        }
      }
      if (!found) {
        try {
          line = card_line(*card, source);
        } catch (const DeckFieldError& e) {
          throw DeckFieldError("nuclide " + std::to_string(n) + " (" + nuclide.name + "), " +
                               e.what());
        }
      }
      const auto at = nuclide_card_line(card->nuclide_card, count, n) - kRunWideCards - 1;
      block_lines[static_cast<std::size_t>(at)] = std::move(line);
    }
  }
  out.insert(out.end(), block_lines.begin(), block_lines.end());
  out.insert(out.end(), deck.after_last_card.begin(), deck.after_last_card.end());
  std::string text;
  // Every line gets a line end, the last one too.
  for (const std::string& line : out) text += line + "\n";
  return text;
}

}  // namespace kem
