/*
 * Splits a fixed-column deck into lines and reads from them the few values that fix its layout.
 * Card and column numbers count from 1 while vectors and strings count from 0, so each access
 * subtracts one. The nuclide count has to be read and checked before the name cards, because it
 * decides how many there are. The stored lines can later be edited and joined again with the
 * deck's own line end.
 */
#include "sweep/base_deck.h"

#include <fstream>
#include <sstream>

#include "cli/tool_error.h"
#include "deck/deck_fields.h"
#include "records/input_unit.h"
#include "results/utf8_text.h"

namespace kem::sweep {
namespace {

constexpr int kRunWideCards = 28;
constexpr int kMaxNuclides = 46;

// A line may be shorter than the card. One that ends before the field gives an empty view, and one
// that ends inside it gives what is there: a field of width 4 starting at column 5 yields two
// characters of a six-character line. The view points into the line, which must outlive it.
std::string_view columns(std::string_view line, const DeckField& field) {
  const auto first = static_cast<std::size_t>(field.first_column - 1);
  if (line.size() <= first) return {};
  return line.substr(first, static_cast<std::size_t>(field.width()));
}

std::string where(const BaseDeck& deck, int line) {
  return deck.display_name + ": line " + std::to_string(line);
}

// The card number serves directly as the line number, so the deck's lines must be filled before
// this is called. The length test comes first because the subscript below it is unchecked.
int integer_field(const BaseDeck& deck, std::string_view name) {
  const DeckField& field = deck_field(name);
  const int line = field.card;
  if (static_cast<int>(deck.lines.size()) < line)
    throw app::ToolError(deck.display_name + ": the deck ends before card " + std::to_string(line),
                         2);
  const std::string_view text = columns(deck.lines[static_cast<std::size_t>(line - 1)], field);
  int value = 0;
  std::string why;
  if (!records::read_integer_field(text, value, why))
    throw app::ToolError(where(deck, line) + ", columns " + std::to_string(field.first_column) +
                             "-" + std::to_string(field.last_column) + ": " + why,
                         2);
  return value;
}

std::string trim_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

// The search goes on after a match, since a second one turns the answer into -2. Names must match
// exactly, including case, in the trimmed UTF-8 form parse_base_deck stores.
int BaseDeck::nuclide_index(std::string_view name) const {
  int found = -1;
  for (std::size_t i = 0; i < nuclides.size(); ++i) {
    if (nuclides[i] != name) continue;
    if (found >= 0) return -2;
    found = static_cast<int>(i);
  }
  return found;
}

// Every line gets the line end, the last one too, so a deck whose last line had none gains one.
std::string BaseDeck::text(const std::vector<std::string>& deck_lines) const {
  std::string out;
  for (const std::string& line : deck_lines) out += line + line_end;
  return out;
}

BaseDeck parse_base_deck(std::string_view text, std::string display_name) {
  BaseDeck deck;
  deck.display_name = std::move(display_name);
  std::size_t start = 0;
  bool first = true;
  // Empty lines in the middle are kept, so that indexes still agree with line numbers. A final
  // line end adds no extra line, because start then equals the size and the loop stops.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // The CR is taken off whichever line has it, but the first line alone decides the line end for
    // the whole deck, so mixed line ends come out uniform.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      if (first) deck.line_end = "\r\n";
    }
    first = false;
    deck.lines.emplace_back(line);
    start = end + 1;
  }
  deck.nuclide_count = integer_field(deck, "nuclide_count");
  deck.application_mode = integer_field(deck, "application_years") > 0;
  deck.climate_option = integer_field(deck, "climate_option");
  if (deck.nuclide_count < 1 || deck.nuclide_count > kMaxNuclides)
    throw app::ToolError(where(deck, 2) + ": the nuclide count " +
                             std::to_string(deck.nuclide_count) + " is outside 1.." +
                             std::to_string(kMaxNuclides),
                         2);
  // This must come before the loop over the names, which indexes the lines without a check of its
  // own.
  const int last = nuclide_card_line(NuclideCard::c4, deck.nuclide_count, deck.nuclide_count);
  if (static_cast<int>(deck.lines.size()) < last)
    throw app::ToolError(deck.display_name + ": the deck ends before line " + std::to_string(last) +
                             ", the last card of its " + std::to_string(deck.nuclide_count) +
                             " nuclides",
                         2);
  const DeckField& name = deck_field("nuclide_name");
  for (int n = 1; n <= deck.nuclide_count; ++n)
    deck.nuclides.push_back(app::utf8_text(
        trim_right(columns(deck.lines[static_cast<std::size_t>(kRunWideCards + n - 1)], name))));
  return deck;
}

BaseDeck read_base_deck(const std::filesystem::path& path, std::string display_name) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw app::ToolError(display_name + ": cannot open the deck", 2);
  std::ostringstream text;
  text << in.rdbuf();
  BaseDeck deck = parse_base_deck(text.str(), std::move(display_name));
  // parse_base_deck knows only the text, so the path is set here; climate_supply looks for the
  // climate file in its parent directory.
  deck.path = path;
  return deck;
}

}  // namespace kem::sweep
