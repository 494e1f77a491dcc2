/*
 * Turns a deck's field values into TOML text and reads such text back into a DeckContent. Both
 * directions take the tables from groups() and the fields from the same card layouts, so what one
 * writes the other looks for under the same key. Texts change between the deck's Latin-1 and
 * TOML's UTF-8 on the way. Reading keeps a fixed order: table names, run-wide tables, which settle
 * the mode, nuclide tables, whose fields depend on that mode, the nuclide count, the cards as
 * written, and last the test that values fit their columns. The first input that breaks a rule
 * ends the reading with an InputError.
 */
#include "deck/deck_toml.h"

#include <toml++/toml.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>

#include "deck/run_wide_cards.h"
#include "records/errors.h"

namespace kem {
namespace {

// groups() walks cards 1 to this number, and card c is looked up at index c - 1 of deck_cards(),
// so that list has to stay in card order.
constexpr int kRunWideCards = 28;

// Latin-1 bytes as UTF-8.
std::string utf8_of(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      // A byte from 0x80 up becomes two: its top two bits go into the lead byte, its low six into
      // the next. 0xE9 gives 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

// UTF-8 as Latin-1 bytes; false for a character beyond U+00FF.
bool latin1_of(std::string_view utf8, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(utf8[i]);
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {
      // Only the lead bytes 0xC2 and 0xC3 encode U+0080 to U+00FF. 0xC3 0xA9 gives (3 << 6) | 0x29
      // = 0xE9. The index moves on here so that the loop does not read the second byte again.
      const auto next = static_cast<unsigned char>(utf8[++i]);
      out.push_back(static_cast<char>(((b & 0x03) << 6) | (next & 0x3F)));
    } else {
      return false;
    }
  }
  return true;
}

// Builds a TOML basic string, quotes included. It works on the UTF-8 form, whose bytes from 0x80
// up need no escape and are copied through.
std::string toml_string(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : utf8_of(bytes)) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\u00";
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

// A real as TOML: the fewest digits that read back, through double, to the same float.
std::string toml_real(float v) {
  std::array<char, 64> buf{};
  // to_chars without a precision gives the shortest text that identifies the float when read as a
  // float.
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  std::string text(buf.data(), r.ptr);
  double back = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  // The reader parses a double and then narrows it, and rounding twice can land on a neighbouring
  // float. Then the digits of the exact double are written instead. The signs are compared as well
  // because -0.0 equals 0.0.
  if (static_cast<float>(back) != v || std::signbit(static_cast<float>(back)) != std::signbit(v)) {
    r = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<double>(v));
    text.assign(buf.data(), r.ptr);
  }
  // The exponent without '+' and leading zeros: 2e+08 -> 2e8, 1e-04 -> 1e-4.
  if (const auto e = text.find('e'); e != std::string::npos) {
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent[0] == '-';
    if (exponent[0] == '+' || exponent[0] == '-') exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    text = text.substr(0, e) + (negative ? "e-" : "e") + exponent;
  }
  // A bare "3" would be a TOML integer, so it becomes "3.0". The 'e' leaves 2e8 alone, and the 'n'
  // does the same for inf and nan, which would be spoilt by a decimal point.
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}

// The type held in the variant picks the spelling, not the field's kind, so a value has to be
// stored in the type that belongs to its field.
std::string toml_value(const FieldScalar& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const float* x = std::get_if<float>(&v)) return toml_real(*x);
  return toml_string(std::get<std::string>(v));
}

// Serves both as the remark behind a written value and as the explanation in the error for a
// missing field. The unit "-" is left out, and a domain is named only if it restricts the value.
std::string comment_of(const DeckField& f) {
  std::string c;
  if (!f.unit.empty() && f.unit != "-") c = std::string(f.unit) + "; ";
  c += std::string(f.meaning);
  if (f.domain != FieldDomain::unchecked && f.domain != FieldDomain::any)
    c += " (" + std::string(domain_text(f.domain)) + ")";
  return c;
}

void key_line(std::string& out, std::string_view key, const std::string& value,
              const std::string& comment) {
  std::string line = std::string(key) + " = " + value;
  if (!comment.empty()) {
    // Short entries are padded to 40 characters so that their remarks line up; longer ones just
    // get the two blanks.
    if (line.size() < 40) line.resize(40, ' ');
    line += "  # " + comment;
  }
  out += line + "\n";
}

std::string card_heading(const DeckCard& card) {
  // Run-wide cards carry a number above 0; the others are nuclide cards and are named by their
  // label.
  if (card.card > 0) return "card " + std::to_string(card.card) + ": " + std::string(card.subject);
  return "card " + std::string(nuclide_card_label(card.nuclide_card)) + ": " +
         std::string(card.subject);
}

// The group table of each run-wide field.
struct Group {
  std::string name;
  std::vector<int> cards;
};

std::vector<Group> groups() {
  std::vector<Group> out;
  for (int c = 1; c <= kRunWideCards; ++c) {
    const std::string name = deck_group_name(c);
    // Only neighbouring cards are joined, so cards of one subject have to follow each other. Set
    // apart, they would give two groups of one name, and the text written would define the same
    // table twice, which TOML refuses.
    if (out.empty() || out.back().name != name) out.push_back({name, {}});
    out.back().cards.push_back(c);
  }
  return out;
}

// Fields a named-field deck may leave out: the comment cards (blank), the items read and
// not used (zero) and the nuclide count (the number of [[nuclide]] tables).
bool optional_field(const DeckField& f) {
  return f.name == "nuclide_count" || !f.is_stored() ||
         (f.kind == FieldKind::text && f.name.starts_with("comment"));
}

// The type returned has to match the field's kind: toml_value goes by it, so an int 0 in a real
// field would be written as "0" and not "0.0".
FieldScalar default_value(const DeckField& f) {
  if (f.kind == FieldKind::text) return std::string();
  if (f.kind == FieldKind::integer) return 0;
  return 0.0f;
}

std::string shown_double(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", x);
  return text;
}

// Reading: errors name the file and the line.
class TomlReader {
 public:
  explicit TomlReader(std::string display_name) : file_(std::move(display_name)) {}

  // Being noreturn, this lets callers test a pointer for null, call fail and use the pointer on
  // the next line without an else.
  [[noreturn]] void fail(const toml::source_region& where, const std::string& what) const {
    throw InputError(file_, static_cast<int>(where.begin.line), what);
  }

  // A field's value from its TOML node, checked against the field's kind and columns.
  FieldScalar value(const DeckField& f, const toml::node& node, const std::string& where) const {
    FieldScalar v;
    if (f.kind == FieldKind::text) {
      const auto* s = node.as_string();
      if (s == nullptr) fail(node.source(), where + ": a text is expected (in quotes)");
      std::string bytes;
      // The deck stores one byte per character, so the text is converted before it is kept.
      if (!latin1_of(s->get(), bytes))
        fail(node.source(), where + ": holds a character a deck cannot hold (beyond Latin-1)");
      v = bytes;
    } else if (f.kind == FieldKind::integer) {
      const auto* i = node.as_integer();
      if (i == nullptr) fail(node.source(), where + ": a whole number is expected");
      const std::int64_t x = i->get();
      // Tested at 64 bits, before the cast to int could change the number.
      if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
        fail(node.source(), where + ": " + std::to_string(x) + " lies outside a 32-bit integer");
      v = static_cast<int>(x);
    } else if (const auto* d = node.as_floating_point()) {
      const double x = d->get();
      // A finite number such as 1e39 is refused, since the largest float is about 3.4e38. inf and
      // nan pass this test and stay inf and nan when narrowed.
      if (std::isfinite(x) && std::fabs(x) > static_cast<double>(std::numeric_limits<float>::max()))
        fail(node.source(), where + ": " + shown_double(x) + " lies outside single precision");
      v = static_cast<float>(x);
    } else if (const auto* i = node.as_integer()) {
      // A whole number is accepted in a real field only if a float holds it exactly: 16777216
      // passes, 16777217 would turn into 16777216 and is refused. A number with a decimal point is
      // simply rounded.
      const auto x = static_cast<float>(i->get());
      if (static_cast<double>(x) != static_cast<double>(i->get()))
        fail(node.source(), where + ": " + std::to_string(i->get()) +
                                " has no single-precision value; give fewer digits");
      v = x;
    } else {
      fail(node.source(), where + ": a number is expected");
    }
    return v;
  }

  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

std::string names_of(const std::vector<NuclideContent>& nuclides) {
  std::string out;
  for (const NuclideContent& n : nuclides) out += (out.empty() ? "" : ", ") + n.name;
  return out;
}

// Keeps the items in their order. One item that is not a text, or that Latin-1 cannot hold, ends
// the reading with the position of that item.
std::vector<std::string> string_list(const TomlReader& r, const toml::node& node,
                                     const std::string& where) {
  const auto* array = node.as_array();
  if (array == nullptr) r.fail(node.source(), where + ": a list of texts is expected");
  std::vector<std::string> out;
  for (const toml::node& item : *array) {
    const auto* s = item.as_string();
    std::string bytes;
    if (s == nullptr || !latin1_of(s->get(), bytes))
      r.fail(item.source(), where + ": a text of Latin-1 characters is expected");
    out.push_back(bytes);
  }
  return out;
}

}  // namespace

std::string deck_group_name(int card) {
  std::string name;
  // Lower-case letters and digits are kept; a run of anything else becomes one underscore, with
  // none at either end. Capitals count as "anything else", so a subject needs lower case to keep
  // its letters.
  for (const char c : card_subject(card)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name.push_back(c);
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

std::string deck_toml_text(const DeckContent& deck, const DeckTomlOptions& options) {
  std::string out;
  std::size_t start = 0;
  const std::string_view heading = options.heading;
  while (start < heading.size()) {
    // Each heading line gets its own "# ", and an empty one a bare "#". A newline at the very end
    // adds no further line, because start has then reached the size.
    auto end = heading.find('\n', start);
    if (end == std::string_view::npos) end = heading.size();
    const std::string_view piece = heading.substr(start, end - start);
    out += piece.empty() ? std::string("#\n") : "# " + std::string(piece) + "\n";
    start = end + 1;
  }
  // A value absent from the map is written as its kind's default, so every field of the layout
  // appears in the text.
  const auto value_of = [](const FieldMap& values, const DeckField& f) {
    const auto it = values.find(f.name);
    return it == values.end() ? default_value(f) : it->second;
  };
  for (const Group& g : groups()) {
    // With one card its heading stands beside the table name; with several, each heading stands
    // above the fields of its own card.
    const bool single = g.cards.size() == 1;
    out += "\n[" + g.name + "]";
    if (single)
      out += "  # " + card_heading(deck_cards()[static_cast<std::size_t>(g.cards[0] - 1)]);
    out += "\n";
    for (const int c : g.cards) {
      const DeckCard& card = deck_cards()[static_cast<std::size_t>(c - 1)];
      if (!single) out += "# " + card_heading(card) + "\n";
      for (const DeckField* f : fields_of_card(card)) {
        FieldScalar v = value_of(deck.run_wide, *f);
        std::string comment = comment_of(*f);
        // The count is taken from the nuclides themselves, not from the stored value, because
        // deck_from_toml refuses a count that differs from the number of tables.
        if (f->name == "nuclide_count") {
          v = static_cast<int>(deck.nuclides.size());
          comment = "nuclides; the number of [[nuclide]] tables below";
        }
        key_line(out, f->name, toml_value(v), comment);
      }
    }
  }
  const bool application = deck.application_mode();
  for (const NuclideContent& n : deck.nuclides) {
    out += "\n[[nuclide]]\n";
    key_line(out, "name", toml_string(n.name),
             "as on its eight cards, at most 8 characters, case as given");
    // The mode picks the card layouts here and the expected fields in deck_from_toml, so the two
    // choices have to agree.
    for (const DeckCard* card : nuclide_card_layouts(application)) {
      out += "# " + card_heading(*card) + "\n";
      // Text fields are skipped, as the name was written once above for all the cards.
      for (const DeckField* f : fields_of_card(*card))
        if (f->kind != FieldKind::text)
          key_line(out, f->name, toml_value(value_of(n.values, *f)), comment_of(*f));
    }
  }
  if (options.as_written && !deck.cards_as_written.empty()) {
    out +=
        "\n# The cards as they stood in the KEM.INP this file was made from. A card whose fields\n"
        "# read to the values above is written back as it stood, so the report's copy of the\n"
        "# deck stays the same; the others are written afresh. Delete the table to have every\n"
        "# card written afresh.\n[as_written]\ncards = [\n";
    // Going through toml_string escapes quotes and control characters, so a card comes back byte
    // for byte. TOML allows the comma after the last item.
    for (const std::string& line : deck.cards_as_written) out += "  " + toml_string(line) + ",\n";
    out += "]\nafter_last_card = [\n";
    for (const std::string& line : deck.after_last_card) out += "  " + toml_string(line) + ",\n";
    out += "]\n";
  }
  return out;
}

DeckContent deck_from_toml(std::string_view text, const std::string& display_name) {
  const TomlReader r(display_name);
  toml::table doc;
  try {
    doc = toml::parse(text, display_name);
  } catch (const toml::parse_error& e) {
    // Syntax errors are turned into the InputError used for all other deck errors, so callers see
    // one kind with a file and a line.
    throw InputError(display_name, static_cast<int>(e.source().begin.line),
                     std::string(e.description()));
  }
  DeckContent deck;
  const std::vector<Group> all = groups();
  // Finds the table a known field belongs to, so that a key in the wrong table gets a hint; an
  // empty result means no such field exists.
  const auto group_of = [&](std::string_view field) -> std::string {
    const DeckField* f = find_deck_field(field);
    if (f == nullptr) return "";
    if (f->is_nuclide_field()) return "[[nuclide]]";
    return "[" + deck_group_name(f->card) + "]";
  };
  const auto unknown_key = [&](const toml::key& key, const std::string& table) {
    const std::string home = group_of(key.str());
    r.fail(key.source(), table + " has no field " + std::string(key.str()) +
                             (home.empty() ? "" : "; it belongs in " + home));
  };
  // Table names are checked before any field. Otherwise a misspelt table would be reported as
  // missing fields of the right one.
  for (auto&& [key, node] : doc) {
    const std::string name(key.str());
    bool known = name == "nuclide" || name == "as_written";
    for (const Group& g : all) known = known || g.name == name;
    if (!known) {
      std::string tables;
      for (const Group& g : all) tables += " [" + g.name + "]";
      r.fail(key.source(), "no table [" + name + "] in a deck; the tables are" + tables +
                               ", [[nuclide]] and [as_written]");
    }
  }
  // Holds a count only if the file gives one, with its position, since the tables it is compared
  // with are read later.
  std::optional<std::pair<int, toml::source_region>> given_count;
  // Every value is checked against its columns once the cards as written are known.
  struct Pending {
    const DeckField* field;
    // An index rather than a pointer, because deck.nuclides moves its elements as it grows.
    int nuclide;  // 0-based; -1 for a run-wide field
    toml::source_region where;
    std::string label;
  };
  std::vector<Pending> pending;
  for (const Group& g : all) {
    const std::string where = "[" + g.name + "]";
    const toml::node* node = doc.get(g.name);
    if (node != nullptr && !node->is_table())
      r.fail(node->source(), g.name + " is a table of fields: write it as " + where);
    const toml::table* table = node == nullptr ? nullptr : node->as_table();
    std::set<std::string, std::less<>> fields;
    for (const int c : g.cards)
      for (const DeckField* f : fields_of_card(deck_cards()[static_cast<std::size_t>(c - 1)])) {
        // Entered even when the file lacks the field, so that the set ends up with every key this
        // table may hold.
        fields.insert(std::string(f->name));
        const toml::node* v = table == nullptr ? nullptr : table->get(f->name);
        if (v == nullptr) {
          if (!optional_field(*f))
            throw InputError(display_name,
                             table == nullptr ? 0 : static_cast<int>(table->source().begin.line),
                             where + " lacks " + std::string(f->name) + " (" + card_label(*f) +
                                 ", columns " + std::to_string(f->first_column) + "-" +
                                 std::to_string(f->last_column) + ": " + comment_of(*f) + ")");
          deck.run_wide[std::string(f->name)] = default_value(*f);
          continue;
        }
        deck.run_wide[std::string(f->name)] = r.value(*f, *v, where + " " + std::string(f->name));
        pending.push_back({f, -1, v->source(), where + " " + std::string(f->name)});
        if (f->name == "nuclide_count")
          given_count.emplace(std::get<int>(deck.run_wide["nuclide_count"]), v->source());
      }
    // Done once all cards of the group are through, since they share the table. A misspelt
    // required field is therefore reported as missing, before its wrong key is reached.
    if (table != nullptr)
      for (auto&& [key, v] : *table)
        if (!fields.contains(key.str())) unknown_key(key, where);
  }
  // Needs the run-wide values filled in above, as application_years decides the mode and with it
  // the fields a nuclide must have.
  const bool application = deck.application_mode();
  if (const toml::node* list = doc.get("nuclide")) {
    const toml::array* tables = list->as_array();
    // This test is what allows as_table() to be dereferenced unchecked for each item below.
    if (tables == nullptr || !tables->is_array_of_tables())
      r.fail(list->source(), "nuclide holds the nuclides: write each as a [[nuclide]] table");
    int n = 0;
    for (const toml::node& item : *tables) {
      ++n;
      const toml::table& t = *item.as_table();
      const std::string where = "[[nuclide]] " + std::to_string(n);
      NuclideContent nuclide;
      const toml::node* name = t.get("name");
      if (name == nullptr || !name->is_string())
        throw InputError(display_name, static_cast<int>(t.source().begin.line),
                         where + " lacks its name (name = \"CS-137\")");
      // The length is counted in Latin-1 bytes, so an accented letter counts once. It is tested
      // before trailing blanks are dropped: "CS-137" with three blanks has 9 characters and is
      // refused.
      if (!latin1_of(name->as_string()->get(), nuclide.name) || nuclide.name.size() > 8)
        r.fail(name->source(), where + ": the name is at most 8 characters of Latin-1");
      while (!nuclide.name.empty() && nuclide.name.back() == ' ') nuclide.name.pop_back();
      const std::string whose = where + " (" + nuclide.name + ")";
      std::set<std::string, std::less<>> fields = {"name"};
      for (const DeckField* f : nuclide_value_fields(application)) {
        fields.insert(std::string(f->name));
        const toml::node* v = t.get(f->name);
        if (v == nullptr)
          throw InputError(display_name, static_cast<int>(t.source().begin.line),
                           whose + " lacks " + std::string(f->name) + " (" + card_label(*f) +
                               ", columns " + std::to_string(f->first_column) + "-" +
                               std::to_string(f->last_column) + ": " + comment_of(*f) + ")");
        nuclide.values[std::string(f->name)] = r.value(*f, *v, whose + " " + std::string(f->name));
        pending.push_back({f, n - 1, v->source(), whose + " " + std::string(f->name)});
      }
      for (auto&& [key, v] : t) {
        if (fields.contains(key.str())) continue;
        const DeckField* f = find_deck_field(key.str());
        // The key is a real field but belongs to the other mode's inventory card, so the message
        // explains how the mode is chosen instead of calling the field unknown.
        if (f != nullptr && (f->nuclide_card == NuclideCard::a_inventory ||
                             f->nuclide_card == NuclideCard::a_application))
          r.fail(key.source(),
                 whose + ": " + std::string(key.str()) + " is a field of " +
                     (application ? "inventory mode; application_years > 0 selects application "
                                    "mode (give application_rate)"
                                  : "application mode; application_years of 0 or less selects "
                                    "inventory mode (give the six inventories)"));
        unknown_key(key, whose);
      }
      // Every table either ends here or throws, so table n always lands at index n - 1, the index
      // stored in pending.
      deck.nuclides.push_back(std::move(nuclide));
    }
  }
  const int count = static_cast<int>(deck.nuclides.size());
  // A count left out has the default 0 in run_wide but no entry here, so it is not compared:
  // nuclide_count = 3 over two tables fails, no nuclide_count over two tables passes.
  if (given_count && given_count->first != count)
    r.fail(given_count->second,
           "[control_integers] nuclide_count = " + std::to_string(given_count->first) + ", but " +
               std::to_string(count) + " [[nuclide]] tables follow" +
               (count > 0 ? " (" + names_of(deck.nuclides) + ")" : ""));
  if (count < 1 || count > kMaxSlots)
    throw InputError(display_name, 0,
                     "a deck holds 1 to " + std::to_string(kMaxSlots) + " [[nuclide]] tables; " +
                         display_name + " has " + std::to_string(count));
  // Replaces the default 0 of a count that was left out.
  deck.run_wide["nuclide_count"] = count;
  // Has to be read before the pending values are checked, because card_as_written_holds looks at
  // these cards.
  if (const toml::node* kept = doc.get("as_written")) {
    const toml::table* t = kept->as_table();
    if (t == nullptr) r.fail(kept->source(), "as_written is a table: [as_written]");
    for (auto&& [key, v] : *t) {
      if (key.str() == "cards")
        deck.cards_as_written = string_list(r, v, "[as_written] cards");
      else if (key.str() == "after_last_card")
        deck.after_last_card = string_list(r, v, "[as_written] after_last_card");
      else
        r.fail(key.source(), "[as_written] holds cards and after_last_card only");
    }
  }
  // A value with no spelling in its columns is refused, unless its card as written holds
  // it (a value typed with the field's own rules, written back with its card).
  for (const Pending& p : pending) {
    // The value is fetched from the finished deck by name, from run_wide for index -1 and
    // otherwise from that nuclide.
    const std::string name(p.field->name);
    const FieldScalar& v = p.nuclide < 0
                               ? deck.run_wide.at(name)
                               : deck.nuclides[static_cast<std::size_t>(p.nuclide)].values.at(name);
    try {
      (void)spelled_field_text(*p.field, v);
    } catch (const DeckFieldError& e) {
      // The spelling is tried only for the error it may throw; its text is dropped. The error is
      // passed on, with the value's own position, only if the card as written does not hold the
      // value either.
      if (!card_as_written_holds(deck, *p.field, p.nuclide, v))
        r.fail(p.where, p.label + ": " + e.what());
    }
  }
  return deck;
}

}  // namespace kem
