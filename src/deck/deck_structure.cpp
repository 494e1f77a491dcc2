#include "deck/deck_structure.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

#include "deck/deck_fields.h"
#include "deck/deck_places.h"
#include "deck/field_text.h"
#include "deck/run_wide_cards.h"
#include "records/input_unit.h"

namespace kem {
namespace {

constexpr int kRunWideCards = 28;
constexpr int kFirstNuclideLine = kRunWideCards + 1;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string_view line_of(std::span<const std::string> lines, int line) {
  if (line < 1 || static_cast<std::size_t>(line) > lines.size()) return {};
  return lines[static_cast<std::size_t>(line - 1)];
}

// The name of columns 1-8 as a nuclide card gives it, or "" when the columns hold no
// nuclide name: a word that begins with a letter and holds a digit, of letters, digits
// and hyphens ("CO-60", "H-3", "TC-99M").
std::string nuclide_name_of(std::string_view line) {
  const std::string name = trimmed_text(line.substr(0, std::min<std::size_t>(8, line.size())));
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return "";
  bool digit = false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isdigit(u)) digit = true;
    if (!std::isalnum(u) && c != '-') return "";
  }
  return digit ? name : "";
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

int last_text_line(std::span<const std::string> lines) {
  int last = static_cast<int>(lines.size());
  while (last > 0 && trimmed_text(lines[static_cast<std::size_t>(last - 1)]).empty()) --last;
  return last;
}

struct Block {
  std::string_view what;     // "property cards (block B)"
  std::string_view carries;  // "properties"
  int cards;                 // per nuclide
  int offset;                // first line of the block after block A, in nuclides
};
constexpr Block kBlockB{"property cards (block B)", "properties", 3, 0};
constexpr Block kBlockC{"risk cards (block C)", "risk factors", 4, 3};

// The deck's nuclide cards as found: the line block A begins on and its names.
struct NuclideSection {
  int first_line = 0;
  std::vector<std::string> inventory_names;  // as written, blanks around removed
  int block_a_cards = 0;                     // 0: not found
};

// Any name a nuclide card may carry ("UNAT"): a word of letters, digits and hyphens that
// begins with a letter.
bool name_like(std::string_view line) {
  const std::string name = trimmed_text(line.substr(0, std::min<std::size_t>(8, line.size())));
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
  });
}

std::string any_name_of(std::string_view line) {
  return name_like(line) ? trimmed_text(line.substr(0, std::min<std::size_t>(8, line.size()))) : "";
}

NuclideSection find_section(std::span<const std::string> lines) {
  NuclideSection s;
  const int last = last_text_line(lines);
  // Block A is found by the first name that holds a digit, as the names of nuclides do (a
  // comment card out of place is not taken for one); a name without a digit ("UNAT")
  // counts where block A belongs.
  for (int line = 12; line <= last; ++line) {
    if (!nuclide_name_of(line_of(lines, line)).empty()) {
      s.first_line = line;
      break;
    }
  }
  if ((s.first_line == 0 || s.first_line > kFirstNuclideLine) &&
      name_like(line_of(lines, kFirstNuclideLine)))
    s.first_line = kFirstNuclideLine;
  if (s.first_line == 0) return s;
  // Block B begins where one name stands on three cards in a row.
  for (int line = s.first_line + 1; line + 2 <= last; ++line) {
    const std::string name = upper(any_name_of(line_of(lines, line)));
    if (!name.empty() && name == upper(any_name_of(line_of(lines, line + 1))) &&
        name == upper(any_name_of(line_of(lines, line + 2)))) {
      s.block_a_cards = line - s.first_line;
      break;
    }
  }
  // A deck of 8 K cards whose block B begins after K inventory cards is counted so even
  // when block B's first nuclide is block A's last (blocks out of order).
  const int cards = last - s.first_line + 1;
  if (const int k = cards / 8; cards % 8 == 0 && k != s.block_a_cards && k > 0) {
    const std::string name = upper(any_name_of(line_of(lines, s.first_line + k)));
    if (!name.empty() && name == upper(any_name_of(line_of(lines, s.first_line + k + 1))) &&
        name == upper(any_name_of(line_of(lines, s.first_line + k + 2))))
      s.block_a_cards = k;
  }
  for (int k = 0; k < s.block_a_cards; ++k)
    s.inventory_names.push_back(trimmed_text(
        line_of(lines, s.first_line + k)
            .substr(0, std::min<std::size_t>(8, line_of(lines, s.first_line + k).size()))));
  return s;
}

void run_wide_count(const NuclideSection& s, std::span<const std::string> lines,
                    std::vector<StructureFinding>& out) {
  if (s.first_line == 0 || s.first_line == kFirstNuclideLine) return;
  const std::string first = nuclide_name_of(line_of(lines, s.first_line));
  const int run_wide = s.first_line - 1;
  if (s.first_line < kFirstNuclideLine) {
    std::string text = "the nuclide cards begin on line " + std::to_string(s.first_line) + " (" +
                       first + "), where card " + std::to_string(s.first_line) + " (" +
                       std::string(card_subject(s.first_line)) + ") belongs: the deck holds " +
                       std::to_string(run_wide) + " run-wide cards, not 28, so " +
                       (run_wide == 27 ? "a card is" : "cards are") +
                       " missing before it and the cards after the gap are read as the ones "
                       "before them";
    if (run_wide == 27)
      text += " (cards 5 to 11 are seven comment cards; each must stand, blank or not)";
    out.push_back({true, s.first_line, 1, 8, text});
    return;
  }
  out.push_back(
      {true, kFirstNuclideLine, 1, 8,
       "line 29, where the nuclide cards begin, holds no nuclide name; they begin on line " +
           std::to_string(s.first_line) + " (" + first + "): the deck holds " +
           std::to_string(run_wide) + " run-wide cards, not 28, so " +
           (run_wide == 29 ? "one card too many stands" : "cards too many stand") +
           " before it and the cards after it are read as the ones "
           "after them"});
}

// Blocks B and C against block A, card by card, on a deck with as many nuclide cards as
// its nuclides need.
void block_order(const NuclideSection& s, std::span<const std::string> lines, const Block& block,
                 std::vector<StructureFinding>& out) {
  const int count = s.block_a_cards;
  const int begin = s.first_line + count + block.offset * count;
  std::vector<std::string> order;  // the nuclide each nuclide's cards name first
  int first_wrong = 0;
  std::string victim;
  for (int n = 1; n <= count; ++n) {
    const std::string own = upper(s.inventory_names[static_cast<std::size_t>(n - 1)]);
    std::string named;
    for (int c = 0; c < block.cards; ++c) {
      const int line = begin + (n - 1) * block.cards + c;
      const std::string name = trimmed_text(
          line_of(lines, line).substr(0, std::min<std::size_t>(8, line_of(lines, line).size())));
      if (named.empty()) named = name;
      if (upper(name) == own || first_wrong != 0) continue;
      for (int k = 1; k <= count; ++k) {
        if (k != n && upper(s.inventory_names[static_cast<std::size_t>(k - 1)]) == upper(name)) {
          first_wrong = line;
          victim = s.inventory_names[static_cast<std::size_t>(n - 1)] + "'s inventory would take " +
                   name + "'s " + std::string(block.carries);
          break;
        }
      }
    }
    order.push_back(named);
  }
  if (first_wrong == 0) return;
  out.push_back({true, first_wrong, 1, 8,
                 "the " + std::string(block.what) + " list the nuclides as " + joined(order) +
                     ", the inventory cards as " + joined(s.inventory_names) +
                     ": every block must list them in one order (" + victim + ")"});
}

// "1 card, line 34" or "3 cards, lines 41 to 43".
std::string cards_on_lines(int first, int cards) {
  if (cards == 1) return "1 card, line " + std::to_string(first);
  return std::to_string(cards) + " cards, lines " + std::to_string(first) + " to " +
         std::to_string(first + cards - 1);
}

// Blocks B and C by runs of one name, on a deck whose nuclide cards are more or fewer than
// its nuclides need: the first run that is shorter or longer than its block's cards.
void block_runs(const NuclideSection& s, std::span<const std::string> lines, int last,
                bool counts_agree, std::vector<StructureFinding>& out) {
  const int count = s.block_a_cards;
  int line = s.first_line + count;
  for (const Block* block : {&kBlockB, &kBlockC}) {
    for (int n = 1; n <= count; ++n) {
      const std::string& own = s.inventory_names[static_cast<std::size_t>(n - 1)];
      if (line > last) {
        out.push_back({true, line, 0, 0,
                       "the deck ends before the " + std::string(block->what) + " of " + own +
                           " (nuclide " + std::to_string(n) + ")"});
        return;
      }
      int run = 0;
      while (line + run <= last && upper(any_name_of(line_of(lines, line + run))) == upper(own))
        ++run;
      if (run == 0) return;  // another name: left to the checks of names
      // A deck that ends inside a nuclide's cards: the reader names the card it lacks.
      if (run < block->cards && line + run > last) return;
      if (run != block->cards) {
        out.push_back({true, line, 1, 8,
                       "the " + std::string(block->what) + " of " + own + " (nuclide " +
                           std::to_string(n) + ") are " + cards_on_lines(line, run) +
                           ", where a nuclide has " + std::to_string(block->cards) +
                           (run < block->cards ? ": a card is missing" : ": a card too many")});
        return;
      }
      line += run;
    }
  }
  if (counts_agree && line <= last) {
    const bool one = line == last;
    const std::string lines_after =
        one ? "line " + std::to_string(line) + " stands"
            : "lines " + std::to_string(line) + " to " + std::to_string(last) + " stand";
    out.push_back({false, line, 0, 0,
                   lines_after + " after the last card of the deck (line " +
                       std::to_string(line - 1) + ") and " + (one ? "is" : "are") + " not read"});
  }
}

bool inner_blank(std::string_view columns) {
  const std::string text = trimmed_text(columns);
  return text.find(' ') != std::string::npos;
}

std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

// What stands where the reader reads nothing, blanks inside numbers, names not in column 1.
void layout_warnings(std::span<const std::string> lines, int count, bool application_mode,
                     std::vector<StructureFinding>& out) {
  const int last = std::min(last_text_line(lines), kRunWideCards + 8 * count);
  for (int line = 1; line <= last; ++line) {
    const CardAt at = card_at_line(line, count, application_mode);
    if (at.card == nullptr || at.card->format == "(A80)") continue;
    const std::string_view text = line_of(lines, line);
    const std::vector<const DeckField*> fields = fields_of_card(*at.card);
    std::vector<bool> read(std::max<std::size_t>(text.size(), 80) + 1, false);
    for (const DeckField* f : fields) {
      for (int c = f->first_column; c <= f->last_column; ++c)
        read[static_cast<std::size_t>(c)] = true;
      if (f->kind == FieldKind::text) {
        const std::string columns = columns_text(lines, line, f->first_column, f->last_column);
        if (!columns.empty() && columns[0] == ' ' && !trimmed_text(columns).empty())
          out.push_back({false, line, f->first_column, f->last_column,
                         "\"" + trimmed_text(columns) +
                             "\": the nuclide name does not begin in column 1 " +
                             "(names are left-justified; is the card shifted by a column?)"});
        continue;
      }
      const std::string columns = columns_text(lines, line, f->first_column, f->last_column);
      if (!inner_blank(columns)) continue;
      const std::optional<float> value = field_value(*f, columns);
      if (!value) continue;  // unreadable: the reader names it
      out.push_back({false, line, f->first_column, f->last_column,
                     "\"" + trimmed_text(columns) +
                         "\": the blanks inside the number are skipped, so " +
                         std::string(f->name) + " reads as " + number(*value) +
                         " (is the card shifted by a column?)"});
    }
    // Runs of text in columns no field reads.
    for (std::size_t c = 1; c <= text.size(); ++c) {
      if (read[c] || text[c - 1] == ' ') continue;
      std::size_t end = c;
      while (end < text.size() && !read[end + 1]) ++end;
      const std::string found = trimmed_text(text.substr(c - 1, end - c + 1));
      out.push_back(
          {false, line, static_cast<int>(c), static_cast<int>(end),
           "\"" + found + "\" stands in columns that no field of " +
               card_description(at, at.nuclide != 0 ? columns_text(lines, line, 1, 8) : "") +
               " reads (is the card shifted by a column?)"});
      c = end;
    }
  }
}

}  // namespace

std::vector<StructureFinding> deck_structure(std::span<const std::string> lines, int nuclide_count,
                                             bool application_mode) {
  std::vector<StructureFinding> out;
  const NuclideSection s = find_section(lines);
  run_wide_count(s, lines, out);
  const int count = s.block_a_cards;
  // Also for a count the model cannot hold (0, or above 46): the cards say what was meant.
  if (count > 0 && count != nuclide_count) {
    out.push_back({true, 2, 6, 10,
                   "the control card says " + std::to_string(nuclide_count) +
                       (nuclide_count == 1 ? " nuclide" : " nuclides") +
                       "; inventory cards follow for " + std::to_string(count) + ": " +
                       joined(s.inventory_names)});
  }
  if (count > 0) {
    const int last = last_text_line(lines);
    const int cards = last - s.first_line + 1;
    if (cards == 8 * count) {
      block_order(s, lines, kBlockB, out);
      block_order(s, lines, kBlockC, out);
    } else {
      block_runs(s, lines, last, count == nuclide_count, out);
    }
  }
  const bool in_step = s.first_line == kFirstNuclideLine && (count == 0 || count == nuclide_count);
  const bool problems =
      std::any_of(out.begin(), out.end(), [](const StructureFinding& f) { return f.problem; });
  if (in_step && !problems && nuclide_count >= 1)
    layout_warnings(lines, nuclide_count, application_mode, out);
  std::stable_sort(out.begin(), out.end(),
                   [](const StructureFinding& a, const StructureFinding& b) {
                     if (a.line != b.line) return a.line < b.line;
                     return a.first_column < b.first_column;
                   });
  return out;
}

bool names_another_nuclide(std::span<const std::string> lines, int count, int n, int line) {
  const std::string name = upper(trimmed_text(
      line_of(lines, line).substr(0, std::min<std::size_t>(8, line_of(lines, line).size()))));
  const auto name_on = [&](int at) {
    return upper(trimmed_text(
        line_of(lines, at).substr(0, std::min<std::size_t>(8, line_of(lines, at).size()))));
  };
  if (name.empty() || name == name_on(kRunWideCards + n)) return false;
  for (int k = 1; k <= count; ++k) {
    if (k == n) continue;
    if (name_on(kRunWideCards + k) == name) return true;
  }
  return false;
}

}  // namespace kem
