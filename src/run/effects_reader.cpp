// The effects file's text split into its table.
#include "run/effects_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "records/utf8_text.h"

namespace kem {
namespace {

constexpr std::string_view kHeader =
    "year,nuclide_index,nuclide,pathway,fatal_cancer_deaths_per_yr,cancer_incidence_cases_per_yr,"
    "genetic_effects_per_yr,fatal_cancer_from_radon_deaths_per_yr,cancer_incidence_from_radon_"
    "cases_per_yr,genetic_effects_from_radon_per_yr";
constexpr std::size_t kFields = 10;

// Nine columns for the file's ten fields: nuclide_index has none. The order here must match the
// order in which parse_effects_text fills a row.
std::vector<Column> effects_columns() {
  return {{"year", ""},
          {"nuclide", ""},
          {"pathway", ""},
          {"fatal_cancer", "deaths/yr"},
          {"cancer_incidence", "cases/yr"},
          {"genetic_effects", "effects/yr"},
          {"fatal_cancer_from_radon", "deaths/yr"},
          {"cancer_incidence_from_radon", "cases/yr"},
          {"genetic_effects_from_radon", "effects/yr"}};
}

// The fields of one line; a name may be quoted, with "" for a quote.
std::vector<std::string> split_fields(std::string_view line) {
  // Starting with one empty field makes the count one more than the unquoted commas, so an empty
  // line gives one field and a trailing comma gives an empty last one.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // This test comes before the closing quote's, or a doubled quote would end the quoted part.
      // The text "a""b,c" with its outer quotes gives the single field a"b,c, its comma kept.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The name of field `i` (from 0) in the header.
std::string_view header_name(std::size_t i) {
  std::string_view rest = kHeader;
  // Each pass drops one name and its comma, so i = 2 leaves the text starting at
  // "nuclide,pathway". The index must be below kFields.
  for (; i > 0; --i) rest.remove_prefix(rest.find(',') + 1);
  return rest.substr(0, rest.find(','));
}

double number_of(const std::vector<std::string>& fields, std::size_t i, std::string_view file,
                 int line) {
  const std::string& field = fields[i];
  double value = 0.0;
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, value);
  // from_chars stops at the first character it can't use, so ptr must have reached the end: "1.5x"
  // parses as 1.5 but is refused.
  const bool bad = field.empty() || ec != std::errc() || ptr != end;
  // The writer gives each report year as a whole number; the rows are ordered by it.
  const bool year = i == 0 && !bad && std::isfinite(value) && value == std::trunc(value) &&
                    std::fabs(value) <= static_cast<double>(std::numeric_limits<int>::max());
  // A field that fails to parse is refused in any column, while the whole-number test applies to
  // field 0 alone: "1.5" passes as an effect but not as a year.
  if (bad || (i == 0 && !year)) {
    throw ResultsError(std::string(file) + ": line " + std::to_string(line) + ": " +
                       std::string(header_name(i)) + ": \"" + field + "\" is not " +
                       (bad ? "a number" : "a report year (a whole number)"));
  }
  return value;
}

}  // namespace

Table parse_effects_text(std::string_view text, std::string_view file_name) {
  Table table;
  table.name = kEffectsTableName;
  table.title = "Health effects of each report year by nuclide and pathway (radon credited)";
  table.columns = effects_columns();
  bool header_seen = false;
  int line_number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // The last line may lack its newline; it then runs to the end of the text.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Counted before comment lines are skipped, so the number in an error is the line's place in
    // the file.
    ++line_number;
    if (line.starts_with('#')) continue;
    if (!header_seen) {
      // The match is exact, so a renamed, reordered or added column is refused here and the fixed
      // field positions below hold.
      if (line != kHeader) {
        throw ResultsError(std::string(file_name) + ": line " + std::to_string(line_number) +
                           ": not the header of an effects file");
      }
      header_seen = true;
      continue;
    }
    const std::vector<std::string> fields = split_fields(line);
    if (fields.size() != kFields) {
      throw ResultsError(std::string(file_name) + ": line " + std::to_string(line_number) + ": " +
                         std::to_string(fields.size()) + " fields where " +
                         std::to_string(kFields) + " belong");
    }
    std::vector<Cell> row;
    // Field 1, the nuclide index, is not carried into the row or checked as a number.
    row.emplace_back(number_of(fields, 0, file_name, line_number));
    row.emplace_back(records::utf8_text(fields[2]));  // as the results file's names
    row.emplace_back(fields[3]);
    for (std::size_t i = 4; i < kFields; ++i)
      row.emplace_back(number_of(fields, i, file_name, line_number));
    table.rows.push_back(std::move(row));
  }
  // Reached with empty text or with comment lines only; a header without rows gives an empty table
  // instead.
  if (!header_seen) throw ResultsError(std::string(file_name) + ": no header: not an effects file");
  return table;
}

void place_effects_table(std::vector<Table>& tables, Table effects) {
  auto at = tables.end();
  // The loop runs on after a match, so the last table of that name decides the place.
  for (auto it = tables.begin(); it != tables.end(); ++it)
    if (it->name == "nuclide_genetic_risk") at = it + 1;
  tables.insert(at, std::move(effects));
}

}  // namespace kem
