/*
 * Prints a deck field by field and sets the check's messages beside the fields they concern.
 * explain_directory runs the check, reads the deck's lines separately and passes both to
 * write_explanation, which derives the explanation and picks the text or the JSON writer. Both
 * writers parse the message strings back into line and column spans and compare each field with
 * them, so the marks depend on how the messages are worded. Messages without such a position still
 * appear in the full lists of problems and warnings. The exit status comes from the check alone.
 */
#include "cli/check_explain.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "cli/cli.h"
#include "deck/deck_fields.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "run/deck_explain.h"

namespace kem::app {
namespace {

// Where a message of the check stands: "KEM.INP: line L, columns a-b: ...".
struct Mark {
  // Line and columns as the message gives them; both column ends belong to the span.
  int line = 0;
  int first = 0;
  int last = 0;
  // True for a problem, false for a warning.
  bool problem = true;
  std::string text;
};

std::optional<Mark> mark_of(const std::string& message, bool problem) {
  static constexpr std::string_view kLine = "KEM.INP: line ";
  if (!message.starts_with(kLine)) return std::nullopt;
  Mark m;
  m.problem = problem;
  m.text = message;
  // All three numbers must be read. The prefix test above guarantees that the offset lies within
  // the string.
  if (std::sscanf(message.c_str() + kLine.size(), "%d, columns %d-%d", &m.line, &m.first,
                  &m.last) != 3)
    return std::nullopt;
  return m;
}

// Problems come before warnings, but mark_at does not rely on that order.
std::vector<Mark> marks_of(const DeckCheck& check) {
  std::vector<Mark> marks;
  for (const std::string& p : check.problems)
    if (auto m = mark_of(p, true)) marks.push_back(*m);
  for (const std::string& w : check.warnings)
    if (auto m = mark_of(w, false)) marks.push_back(*m);
  return marks;
}

// "problem", "warning" or "" for a field on `line`.
std::string mark_at(const std::vector<Mark>& marks, int line, const DeckField& f) {
  std::string mark;
  for (const Mark& m : marks) {
    // Skips marks on other lines and spans that do not touch the field. A field in 11-20 meets a
    // mark on 20-25 in column 20 and is marked; one on 21-25 leaves it alone.
    if (m.line != line || f.last_column < m.first || f.first_column > m.last) continue;
    // A problem settles the answer at once, while a warning is only remembered, as a later mark
    // may still be a problem.
    if (m.problem) return "problem";
    mark = "warning";
  }
  return mark;
}

// A value as read shows the seven digits a float holds; a derived one six.
std::string number(double value, int digits = 7) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

// A text field shows nothing here because its text already stands in quotes on the row.
// Readability is tested before the value is dereferenced. Integers go through long long so that
// 12345678 prints in full; number() would give 1.234568e+07.
std::string value_text(const ExplainedField& f) {
  if (f.field->kind == FieldKind::text) return "";
  if (!f.readable) return "(unreadable)";
  if (f.field->kind == FieldKind::integer) return std::to_string(static_cast<long long>(*f.value));
  return number(*f.value);
}

std::string unit_text(const DeckField& f) {
  if (f.kind == FieldKind::text) return "";
  return f.unit == "-" || f.unit.empty() ? "-" : std::string(f.unit);
}

// Without a text for the domain the row says "not checked", so that an empty cell is not taken for
// an omission.
std::string domain_of(const DeckField& f) {
  if (f.kind == FieldKind::text) return "";
  const std::string_view d = domain_text(f.domain);
  return d.empty() ? "not checked" : std::string(d);
}

// Never cuts: a string longer than the width comes back whole, and the row loses its alignment,
// not its data.
std::string padded(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// Each card is gone through twice, first to measure its widest cells and then to print the rows
// with those widths.
void write_text(std::ostream& out, const std::filesystem::path& directory, const DeckExplanation& x,
                const DeckCheck& check) {
  const std::vector<Mark> marks = marks_of(check);
  out << "KEM.INP of " << directory.string() << ", card by card as the reader reads it\n";
  out << "(columns; the text in them; the value as read; unit; the values the field allows)\n";
  for (const ExplainedCard& card : x.cards) {
    out << "\nline " << card.line << ": " << card.label << "\n";
    if (!card.present) {
      out << "  (the deck ends before this card)\n";
      continue;
    }
    // The widths start again at zero for each card, so one long name widens only its own card's
    // table.
    std::size_t name_width = 0, text_width = 0, value_width = 0, unit_width = 0;
    for (const ExplainedField& f : card.fields) {
      name_width = std::max(name_width, f.field->name.size());
      // The 2 makes room for the quotes put around the text below.
      text_width = std::max(text_width, f.text.size() + 2);
      value_width = std::max(value_width, value_text(f).size());
      unit_width = std::max(unit_width, unit_text(*f.field).size());
    }
    for (const ExplainedField& f : card.fields) {
      const DeckField& d = *f.field;
      const std::string columns =
          std::to_string(d.first_column) + "-" + std::to_string(d.last_column);
      std::string row = "  " + padded(std::string(d.name), name_width) + "  " + padded(columns, 5) +
                        "  " + padded("\"" + f.text + "\"", text_width);
      // Text fields have no value, unit or domain, so their row ends after the quoted text apart
      // from a mark.
      if (d.kind != FieldKind::text)
        row += "  " + padded(value_text(f), value_width) + "  " + padded(unit_text(d), unit_width) +
               "  " + domain_of(d);
      const std::string mark = mark_at(marks, card.line, d);
      if (mark == "problem") row += "  <- PROBLEM";
      if (mark == "warning") row += "  <- warning";
      // Used only when no message covers the field; otherwise the same fault would be marked
      // twice.
      if (!f.in_domain && mark.empty()) row += "  <- outside its values";
      while (!row.empty() && row.back() == ' ') row.pop_back();
      out << row << "\n";
    }
  }
  if (!x.derived.empty()) {
    out << "\nDerived at input (* the report's echo prints it)\n";
    std::size_t name_width = 0;
    // The 3 counts the blank and the two parentheses around the nuclide: a name of 10 characters
    // with CS-137 needs 10 + 6 + 3 = 19.
    for (const DerivedValue& d : x.derived)
      name_width =
          std::max(name_width, d.name.size() + (d.nuclide.empty() ? 0 : d.nuclide.size() + 3));
    for (const DerivedValue& d : x.derived) {
      const std::string name = d.nuclide.empty() ? d.name : d.name + " (" + d.nuclide + ")";
      out << (d.echoed ? "* " : "  ") << padded(name, name_width) << "  " << number(d.value, 6)
          << " " << d.unit << "  = " << d.meaning << "\n";
    }
  }
  out << "\n";
  // Every message is repeated in full, since the marks show only where something is wrong and some
  // messages have no place in the table.
  for (const std::string& p : check.problems) out << "problem: " << p << "\n";
  for (const std::string& w : check.warnings) out << "warning: " << w << "\n";
  if (check.ok()) {
    out << "deck OK";
    if (!check.warnings.empty())
      out << " (" << check.warnings.size()
          << (check.warnings.size() == 1 ? " warning" : " warnings") << ")";
    out << "\n";
  } else {
    const std::size_t n = check.problems.size();
    out << "kem check: " << n << (n == 1 ? " problem" : " problems") << " found in "
        << directory.string() << "\n";
  }
}

// Carries the same content as write_text, but with numbers as JSON numbers and without the
// rounding done for the terminal.
void write_json(std::ostream& out, const std::filesystem::path& directory, const DeckExplanation& x,
                const DeckCheck& check) {
  using nlohmann::json;
  const std::vector<Mark> marks = marks_of(check);
  json cards = json::array();
  for (const ExplainedCard& card : x.cards) {
    json fields = json::array();
    for (const ExplainedField& f : card.fields) {
      const DeckField& d = *f.field;
      // Stays null when the field cannot be read. Text becomes a string, a readable integer field
      // a whole number and other readable fields a floating-point number.
      json value;
      if (d.kind == FieldKind::text)
        value = f.text;
      else if (f.readable && d.kind == FieldKind::integer)
        value = static_cast<long long>(*f.value);
      else if (f.readable)
        value = *f.value;
      const std::string mark = mark_at(marks, card.line, d);
      // "check" reflects the messages only. A field outside its domain that no message covers
      // shows "ok" there and false under "in_domain", so programs should look at both.
      fields.push_back({{"name", d.name},
                        {"first_column", d.first_column},
                        {"last_column", d.last_column},
                        {"edit", d.edit},
                        {"text", f.text},
                        {"readable", f.readable},
                        {"value", value},
                        {"unit", std::string(d.unit)},
                        {"domain", std::string(domain_text(d.domain))},
                        {"in_domain", f.in_domain},
                        {"meaning", std::string(d.meaning)},
                        {"check", mark.empty() ? "ok" : mark}});
    }
    cards.push_back(
        {{"line", card.line}, {"card", card.label}, {"present", card.present}, {"fields", fields}});
  }
  json derived = json::array();
  for (const DerivedValue& d : x.derived)
    derived.push_back({{"name", d.name},
                       {"nuclide", d.nuclide.empty() ? json() : json(d.nuclide)},
                       {"value", d.value},
                       {"unit", d.unit},
                       {"meaning", d.meaning},
                       {"echoed", d.echoed}});
  // The default json object keeps its keys sorted, so the output does not follow the order written
  // here.
  const json doc = {{"directory", directory.string()},
                    {"nuclide_count", x.nuclide_count},
                    {"application_mode", x.application_mode},
                    {"cards", cards},
                    {"derived", derived},
                    {"problems", check.problems},
                    {"warnings", check.warnings},
                    {"ok", check.ok()}};
  out << doc.dump(2) << "\n";
}

}  // namespace

// The cards come from `lines` and the marks from `check`, so both must describe the same deck text
// or the marks land on the wrong fields.
void write_explanation(std::ostream& out, const std::filesystem::path& directory,
                       std::span<const std::string> lines, const DeckCheck& check,
                       ExplainFormat format) {
  const DeckExplanation x = explain_deck(lines);
  if (format == ExplainFormat::json)
    write_json(out, directory, x, check);
  else
    write_text(out, directory, x, check);
}

int explain_directory(const std::filesystem::path& directory, ExplainFormat format) {
  // The check runs first and by itself, so a deck that cannot be opened below still gets its
  // problems printed.
  const DeckCheck check = check_deck(directory, climate_data_directory());
  std::vector<std::string> lines;
  try {
    records::InputUnit deck;
    deck.open(directory / "KEM.INP", "KEM.INP");
    // The lines are copied because the input unit ends with this block, while the explanation is
    // written after it.
    lines.assign(deck.lines().begin(), deck.lines().end());
  } catch (const InputError&) {
    // The check names the missing or unreadable deck; the explanation has no cards.
  }
  write_explanation(std::cout, directory, lines, check, format);
  return check.ok() ? 0 : 1;
}

}  // namespace kem::app
