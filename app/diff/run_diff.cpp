/*
 * Compares two run directories, decks first and results second, and renders the outcome as text.
 * diff_runs passes one RunDifferences through the helpers, which append to its fields, values and
 * notes. An unreadable deck ends the comparison with a ToolError, whereas results that are absent
 * or refused become notes, so the deck differences are still reported. Values are appended table
 * by table, and diff_text depends on that grouping for its headings.
 */
#include "diff/run_diff.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <variant>

#include "cli/tool_error.h"
#include "deck/deck_content.h"
#include "kem/kem.h"
#include "records/errors.h"
#include "results/results_file.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

// Two kinds of failure are brought to one: read_deck returns no text and fills `error`, while
// read_deck_content throws. Both leave as a ToolError of status 2.
DeckContent read_content(const fs::path& directory) {
  std::string error;
  std::optional<std::string> text = read_deck(directory, error);
  if (!text) throw ToolError(error, 2);
  const std::string display = (directory / "KEM.INP").string();
  try {
    return read_deck_content(*text, display);
  } catch (const InputError& e) {
    throw ToolError(e.what(), 2);
  }
}

// A value as read: integers in decimal, reals as the shortest text that reads back to the
// same single-precision value, texts as they stand.
std::string value_text(const FieldScalar& value) {
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) {
    char buffer[32];
    // to_chars writes no terminating zero, so the end pointer bounds the string. Unequal floats
    // get different texts, which lets diff_fields compare strings without losing a small change:
    // 0.1f gives "0.1" and the next float above it a longer text.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, *f);
    return std::string(buffer, r.ptr);
  }
  return std::get<std::string>(value);
}

std::string value_in(const FieldMap& values, std::string_view name) {
  const auto it = values.find(name);
  // A field absent from both decks gives "(none)" twice and so counts as no difference.
  return it == values.end() ? "(none)" : value_text(it->second);
}

void diff_fields(const std::vector<const DeckField*>& fields, const FieldMap& a, const FieldMap& b,
                 const std::string& nuclide, std::vector<FieldDifference>& out) {
  // The field list, not the maps, sets the order of the output, and a map key outside the list is
  // not compared.
  for (const DeckField* field : fields) {
    std::string va = value_in(a, field->name);
    std::string vb = value_in(b, field->name);
    if (va != vb) {
      out.push_back({std::string(field->name), nuclide, std::string(field->unit), std::move(va),
                     std::move(vb)});
    }
  }
}

void diff_decks(const DeckContent& a, const DeckContent& b, RunDifferences& d) {
  diff_fields(run_wide_fields(), a.run_wide, b.run_wide, "", d.fields);
  // Nuclides by name: a nuclide in one deck only is listed with its name.
  const FieldMap none;
  // Matching by name means that the same nuclides in another order are no difference in
  // themselves.
  for (const NuclideContent& na : a.nuclides) {
    const auto nb = std::find_if(b.nuclides.begin(), b.nuclides.end(),
                                 [&](const NuclideContent& n) { return n.name == na.name; });
    if (nb == b.nuclides.end()) {
      // The name stands in place of a value, and the nuclide's own fields are not listed one by
      // one.
      d.fields.push_back({"nuclide", na.name, "", na.name, "(none)"});
      continue;
    }
    // Deck A's application mode chooses the fields for both sides.
    diff_fields(nuclide_value_fields(a.application_mode()), na.values, nb->values, na.name,
                d.fields);
  }
  // The first pass cannot see nuclides that only B has; they are added here, after those of A.
  for (const NuclideContent& nb : b.nuclides) {
    const bool in_a = std::any_of(a.nuclides.begin(), a.nuclides.end(),
                                  [&](const NuclideContent& n) { return n.name == nb.name; });
    if (!in_a) d.fields.push_back({"nuclide", nb.name, "", "(none)", nb.name});
  }
}

// The results of a directory, or why there are none to compare.
std::optional<ResultsTables> results_of(const fs::path& directory, const std::string& side,
                                        std::vector<std::string>& notes) {
  // Tested apart from reading, so that a directory never run gets a different note from one whose
  // results are refused.
  if (!fs::exists(directory / "KEM.GRP")) {
    notes.push_back(side + " " + directory.string() + " has no results (no KEM.GRP)");
    return std::nullopt;
  }
  try {
    return read_results(directory);
  } catch (const ToolError& e) {
    notes.push_back(side + " " + directory.string() + ": results not compared: " + e.what());
  }
  return std::nullopt;
}

std::string number_label(double v) {
  char buffer[32];
  // Whole numbers below 1e9 print without exponent or decimals: 12.0 gives "12". Others get six
  // significant digits, so 2e9 gives "2e+09". The limit also keeps the fixed-point text well
  // inside the buffer.
  if (v == std::floor(v) && std::fabs(v) < 1e9) {
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
  }
  return buffer;
}

// The labels of a row: its cells under columns without a unit (names and years).
std::string row_label(const Table& table, const std::vector<Cell>& row) {
  std::string label;
  for (std::size_t c = 0; c < table.columns.size() && c < row.size(); ++c) {
    if (!table.columns[c].unit.empty()) continue;
    // A number alone would not say what it counts, so it takes its column's name: a year column
    // holding 12 and a text cell CS-137 give "year 12, CS-137".
    const std::string text =
        is_number(row[c]) ? table.columns[c].name + " " + number_label(std::get<double>(row[c]))
                          : std::get<std::string>(row[c]);
    if (text.empty()) continue;
    if (!label.empty()) label += ", ";
    label += text;
  }
  return label;
}

void diff_table(const Table& a, const Table& b, double tolerance, RunDifferences& d) {
  // Cells are paired by position, so tables of different shape would set unrelated values against
  // each other.
  if (a.rows.size() != b.rows.size() || a.columns.size() != b.columns.size()) {
    d.notes.push_back("table " + a.name + ": " + std::to_string(a.rows.size()) + " rows against " +
                      std::to_string(b.rows.size()) + ", not compared");
    return;
  }
  std::vector<ValueDifference> found;
  for (std::size_t r = 0; r < a.rows.size(); ++r) {
    for (std::size_t c = 0; c < a.columns.size(); ++c) {
      if (a.columns[c].unit.empty()) continue;  // labels and years
      const Cell& ca = a.rows[r][c];
      const Cell& cb = b.rows[r][c];
      if (!is_number(ca) || !is_number(cb)) continue;
      const double va = std::get<double>(ca);
      const double vb = std::get<double>(cb);
      // Equal values leave here, two zeros among them, so the scale below cannot be zero.
      if (va == vb) continue;
      const double scale = std::max(std::fabs(va), std::fabs(vb));
      // Dividing by the larger magnitude makes the measure the same in both directions: 2.0
      // against 2.5 gives 0.5 / 2.5 = 0.2. Zero against any finite nonzero value gives 1, and
      // opposite signs can reach 2.
      const double relative = std::fabs(vb - va) / scale;
      // The comparison is strict: a change equal to the tolerance is not listed, and neither is
      // one whose relative change is NaN.
      if (!(relative > tolerance)) continue;
      found.push_back({a.name, row_label(a, a.rows[r]), a.columns[c].name, a.columns[c].unit, va,
                       vb, relative});
    }
  }
  // Sorted before being appended, so the order holds within this table only. The stable sort keeps
  // equal changes in row and then column order.
  std::stable_sort(
      found.begin(), found.end(),
      [](const ValueDifference& x, const ValueDifference& y) { return x.relative > y.relative; });
  d.values.insert(d.values.end(), found.begin(), found.end());
}

void diff_results(const ResultsTables& a, const ResultsTables& b, double tolerance,
                  RunDifferences& d) {
  for (const Table& ta : a.tables()) {
    const Table* tb = b.find(ta.name);
    if (tb == nullptr) {
      d.notes.push_back("table " + ta.name + " only in A");
      continue;
    }
    diff_table(ta, *tb, tolerance, d);
  }
  // The loop above walks A's tables and cannot meet one that only B has.
  for (const Table& tb : b.tables()) {
    if (a.find(tb.name) == nullptr) d.notes.push_back("table " + tb.name + " only in B");
  }
}

}  // namespace

RunDifferences diff_runs(const fs::path& a, const fs::path& b, double relative_tolerance) {
  RunDifferences d;
  diff_decks(read_content(a), read_content(b), d);
  // Both sides are read before either is tested, so when both lack results each gets its note.
  std::optional<ResultsTables> ra = results_of(a, "A", d.notes);
  std::optional<ResultsTables> rb = results_of(b, "B", d.notes);
  if (ra && rb) diff_results(*ra, *rb, relative_tolerance, d);
  return d;
}

std::string diff_text(const RunDifferences& d, const fs::path& a, const fs::path& b,
                      double relative_tolerance) {
  std::string out = "A: " + a.string() + "\nB: " + b.string() + "\n";
  char buffer[160];
  if (d.fields.empty()) {
    out += "Deck fields: the same.\n";
  } else {
    out += "Deck fields that differ (" + std::to_string(d.fields.size()) + "):\n";
    for (const FieldDifference& f : d.fields) {
      out += "  " + f.field;
      // For a whole nuclide the name is already the value shown, as in "nuclide: CS-137 ->
      // (none)", so the bracket is left out.
      if (!f.nuclide.empty() && f.field != "nuclide") out += " [" + f.nuclide + "]";
      if (!f.unit.empty()) out += " (" + f.unit + ")";
      out += ": " + f.a + " -> " + f.b + "\n";
    }
  }
  for (const std::string& note : d.notes) out += "Note: " + note + ".\n";
  std::snprintf(buffer, sizeof buffer, "%g", relative_tolerance);
  if (d.values.empty()) {
    out += "Results values: none differ by a relative change over " + std::string(buffer) + ".\n";
    return out;
  }
  out += "Results values that differ by a relative change over " + std::string(buffer) + " (" +
         std::to_string(d.values.size()) + "), largest first in each table:\n";
  std::string table;
  for (const ValueDifference& v : d.values) {
    // A heading is printed when the name changes, so the values of one table must stand together.
    if (v.table != table) {
      table = v.table;
      out += "  " + table + "\n";
    }
    // The percentage uses the same divisor as `relative` but keeps the sign: 2.0 to 2.5 prints +20
    // %, not +25 %.
    std::snprintf(buffer, sizeof buffer, ": %.5E -> %.5E (%+.3g %%)\n", v.a, v.b,
                  100.0 * (v.b - v.a) / std::max(std::fabs(v.a), std::fabs(v.b)));
    out += "    " + v.row + (v.row.empty() ? "" : ", ") + v.column + " (" + v.unit + ")" + buffer;
  }
  return out;
}

}  // namespace kem::app
