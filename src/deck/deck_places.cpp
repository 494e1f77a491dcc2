/*
 * Turns a line and column of a deck into the card, nuclide and field that stand there, and words
 * them for messages. card_at_line finds the layout by arithmetic on the line number, field_at
 * picks the field inside it, and place_phrase joins the two through the description functions.
 * expected_text is the path for a value that could not be read: it states the form the field takes
 * and adds a hint from slip, which suggests a replacement number only after reads_in has read it.
 */
#include "deck/deck_places.h"

#include <cctype>
#include <cstddef>
#include <vector>

#include "deck/field_text.h"
#include "records/input_unit.h"

namespace kem {
namespace {

// Entries with card 0 are the nuclide cards, told apart by nuclide_card. The result points into
// the deck_cards() table, or is nullptr when no entry matches.
const DeckCard* nuclide_layout(NuclideCard card) {
  for (const DeckCard& c : deck_cards())
    if (c.card == 0 && c.nuclide_card == card) return &c;
  return nullptr;
}

// Tries the reader itself and drops both value and reason. A real number is tried with this
// field's digits and scale factor, so a candidate counts only if it reads in this very field.
bool reads_in(const DeckField& field, const std::string& text) {
  std::string why;
  if (field.kind == FieldKind::integer) {
    int value = 0;
    return records::read_integer_field(text, value, why);
  }
  float value = 0.0f;
  return records::read_real_field(text, field.digits(), field.scale_factor, value, why);
}

std::string replaced(std::string text, std::string_view from, char to) {
  for (char& c : text)
    if (from.find(c) != std::string_view::npos) c = to;
  return text;
}

bool has_digit(std::string_view text) {
  for (const char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) return true;
  return false;
}

// A likely reading of a slip in a number, or "".
std::string slip(const DeckField& field, const std::string& found) {
  // Tested before has_digit, so text without a digit gets this hint too. No corrected number is
  // offered.
  if (found.find('\t') != std::string::npos)
    return "a tab character stands in the field: the columns are counted in characters, so "
           "write blanks";
  // Without this test a lone "O" would be turned into "0" below and offered as a number.
  if (!has_digit(found)) return "";
  if (field.kind == FieldKind::integer && found.find('.') != std::string::npos) {
    const std::string whole = found.substr(0, found.find('.'));
    // "25.0" and "25." both suggest "25"; "25.5" does not, as dropping a nonzero fraction would
    // change the value, and ".0" has no whole part to offer.
    if (!whole.empty() && found.find_first_not_of('0', found.find('.') + 1) == std::string::npos &&
        reads_in(field, whole))
      return "a whole number takes no decimal point: did you mean \"" + whole + "\"?";
  }
  // Each repair starts again from the text as found, so two different slips in one number are not
  // mended together.
  if (found.find(',') != std::string::npos) {
    const std::string point = replaced(found, ",", '.');
    if (reads_in(field, point)) return "a decimal comma: did you mean \"" + point + "\"?";
  }
  if (found.find_first_of("Oo") != std::string::npos) {
    const std::string zero = replaced(found, "Oo", '0');
    if (reads_in(field, zero))
      return "a letter O stands where a zero belongs: did you mean \"" + zero + "\"?";
  }
  if (found.find_first_of("lI") != std::string::npos) {
    const std::string one = replaced(found, "lI", '1');
    if (reads_in(field, one))
      return "a letter l or I stands where a one belongs: did you mean \"" + one + "\"?";
  }
  // A unit after the number ("30m", "2.5 cm"): the deck holds numbers only.
  std::size_t end = found.size();
  // Walks back over the unit to the last character that can belong to the number: "2.5 cm" stops
  // behind the 5, giving number "2.5" and after "cm".
  while (end > 0 &&
         (std::isalpha(static_cast<unsigned char>(found[end - 1])) || found[end - 1] == '/' ||
          found[end - 1] == '^' || found[end - 1] == '%' || found[end - 1] == ' '))
    --end;
  const std::string number = trimmed_text(std::string_view(found).substr(0, end));
  const std::string after = trimmed_text(std::string_view(found).substr(end));
  // A single E or D behind the digits, as in "3.0E", may be an unfinished exponent, so it is not
  // reported as a unit.
  const bool exponent_letter =
      after.size() == 1 && std::string_view("EeDd").find(after[0]) != std::string_view::npos;
  if (!after.empty() && !number.empty() && !exponent_letter && reads_in(field, number)) {
    std::string text = "\"" + after + "\" after the number: the deck holds numbers only";
    if (!field.unit.empty() && field.unit != "-")
      text += ", in the field's unit " + std::string(field.unit);
    return text + ": did you mean \"" + number + "\"?";
  }
  return "";
}

}  // namespace

CardAt card_at_line(int line, int nuclide_count, bool application_mode) {
  CardAt at;
  if (line < 1) return at;
  // Run-wide cards are found by index, so the table must begin with these 28 in line order.
  if (line <= 28) {
    at.card = &deck_cards()[static_cast<std::size_t>(line - 1)];
    return at;
  }
  if (nuclide_count < 1) return at;
  int k = line - 28;
  if (k <= nuclide_count) {
    at.card =
        nuclide_layout(application_mode ? NuclideCard::a_application : NuclideCard::a_inventory);
    at.nuclide = k;
    return at;
  }
  k -= nuclide_count;
  if (k <= 3 * nuclide_count) {
    static constexpr NuclideCard kB[] = {NuclideCard::b1, NuclideCard::b2, NuclideCard::b3};
    at.card = nuclide_layout(kB[(k - 1) % 3]);
    at.nuclide = (k - 1) / 3 + 1;
    return at;
  }
  k -= 3 * nuclide_count;
  if (k <= 4 * nuclide_count) {
    static constexpr NuclideCard kC[] = {NuclideCard::c1, NuclideCard::c2, NuclideCard::c3,
                                         NuclideCard::c4};
    at.card = nuclide_layout(kC[(k - 1) % 4]);
    at.nuclide = (k - 1) / 4 + 1;
  }
  return at;
}

const DeckField* field_at(const CardAt& at, int column) {
  if (at.card == nullptr) return nullptr;
  for (const DeckField* f : fields_of_card(*at.card))
    if (column >= f->first_column && column <= f->last_column) return f;
  return nullptr;
}

std::string card_description(const CardAt& at, std::string_view nuclide_name) {
  if (at.card == nullptr) return "";
  if (at.card->card != 0)
    return "card " + std::to_string(at.card->card) + " (" + std::string(at.card->subject) + ")";
  // "inventories (inventory mode)" as "inventories, inventory mode" inside the brackets.
  std::string subject(at.card->subject);
  if (const std::size_t open = subject.find(" ("); open != std::string::npos) {
    subject.replace(open, 2, ", ");
    if (!subject.empty() && subject.back() == ')') subject.pop_back();
  }
  std::string text = "nuclide card " + std::string(nuclide_card_label(at.card->nuclide_card));
  // 13 is the length of "nuclide card ", so the search covers the label alone; its bracketed part
  // is cut because the subject follows in brackets.
  if (const std::size_t space = text.find(" (", 13); space != std::string::npos) text.resize(space);
  text += " (" + subject + ") of nuclide " + std::to_string(at.nuclide);
  const std::string name = trimmed_text(nuclide_name);
  if (!name.empty()) text += ", " + name;
  return text;
}

std::string field_description(const DeckField& field) {
  std::string text = "field " + std::string(field.name);
  if (field.kind == FieldKind::text) return text;
  if (field.unit.empty() || field.unit == "-") return text + " (no unit)";
  return text + " (" + std::string(field.unit) + ")";
}

std::string expected_text(const DeckField& field, std::string_view found) {
  std::string text;
  if (field.kind == FieldKind::integer) {
    text = "expected a whole number such as 25";
  } else if (field.scale_factor != 0) {
    text = "expected a number with a decimal point and an exponent such as 1.1600E-06";
  } else {
    text = "expected a number such as 0.35, 40. or 3.0E+06";
  }
  const std::string hint = slip(field, trimmed_text(found));
  if (!hint.empty()) text += "; " + hint;
  return text;
}

std::string columns_text(std::span<const std::string> lines, int line, int first, int last) {
  if (line < 1 || static_cast<std::size_t>(line) > lines.size() || first < 1 || last < first)
    return "";
  const std::string& text = lines[static_cast<std::size_t>(line - 1)];
  std::string out(static_cast<std::size_t>(last - first + 1), ' ');
  const auto from = static_cast<std::size_t>(first - 1);
  // substr throws when its start lies beyond the text, so a line that ends before the first column
  // stays all blanks.
  if (from < text.size()) {
    const std::string_view part = std::string_view(text).substr(from, out.size());
    out.replace(0, part.size(), part);
  }
  return out;
}

std::string place_phrase(std::span<const std::string> lines, int nuclide_count,
                         bool application_mode, int line, int first_column, int last_column) {
  const CardAt at = card_at_line(line, nuclide_count, application_mode);
  if (at.card == nullptr) return "";
  const std::string name = at.nuclide != 0 ? columns_text(lines, line, 1, 8) : "";
  std::string text = card_description(at, name);
  const DeckField* f = field_at(at, first_column);
  // A column inside a field but not at its start names the card alone.
  if (f == nullptr || f->first_column != first_column) return text;
  if (last_column <= f->last_column) return text + ", " + field_description(*f);
  // A rule between fields: every field it spans.
  std::vector<std::string> names;
  // Only fields lying wholly within the columns count. The field f is among them, since
  // last_column is past its end here, so names is not empty.
  for (const DeckField* g : fields_of_card(*at.card))
    if (g->first_column >= first_column && g->last_column <= last_column)
      names.emplace_back(g->name);
  text += ", fields ";
  for (std::size_t k = 0; k < names.size(); ++k)
    text += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  return text;
}

}  // namespace kem
