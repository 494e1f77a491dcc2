#include "run/effects_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace kem {
namespace {

constexpr std::string_view kPathwayNames[kYearPathways] = {"ingestion", "inhalation",
                                                           "air_immersion", "ground_surface"};

// Writes the shortest form that reads back as the same float at `at` (at most 16
// characters) and returns the end.
char* put_float(char* at, float value) {
  // A positive zero, the most common value by far, without the conversion.
  if (value == 0.0f && !std::signbit(value)) {
    *at = '0';
    return at + 1;
  }
  return std::to_chars(at, at + 24, value).ptr;
}

char* put_text(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The name without its trailing blanks, quoted when a CSV reader would split it.
void append_name(std::string& out, std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += name;
    return;
  }
  out += '"';
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

EffectsRows::EffectsRows(const SlotTable& slots, const EffectsByYear& by_year) {
  // What stays the same from year to year: ",index,name,pathway" of every row of a year.
  for (int n = 0; n < by_year.nuclide_count; ++n) {
    std::string head = "," + std::to_string(n + 1) + ",";
    append_name(head, slots.nuclide_name[static_cast<std::size_t>(n + 1)].view());
    for (int p = 0; p < kYearPathways; ++p)
      row_heads_.push_back(head + "," + std::string(kPathwayNames[p]));
  }
  // The longest rows a year can have: the year, its head and six values of at most 24
  // characters each with their commas, and the line end.
  std::size_t longest_head = 0;
  for (const std::string& head : row_heads_) longest_head = std::max(longest_head, head.size());
  longest_year_ = row_heads_.size() * (12 + longest_head + 2 * kYearEffects * 25 + 1);
}

std::string_view EffectsRows::header() {
  return "# kem health effects of each report year by nuclide and pathway, radon credited to "
         "its parent; values are the model's single-precision values, each the shortest "
         "decimal that reads back as the same float\n"
         "year,nuclide_index,nuclide,pathway,fatal_cancer_deaths_per_yr,cancer_incidence_cases_"
         "per_yr,genetic_effects_per_yr,fatal_cancer_from_radon_deaths_per_yr,cancer_incidence_"
         "from_radon_cases_per_yr,genetic_effects_from_radon_per_yr\n";
}

void EffectsRows::append_year(const EffectsByYear& by_year, std::size_t y, std::string& out) const {
  // The rows are put in place in room for the longest a year can have, then cut to size.
  const std::size_t begin = out.size();
  out.resize(begin + longest_year_);
  const std::string year = std::to_string(by_year.years[y]);
  char* at = out.data() + begin;
  std::size_t head = 0;
  for (int n = 0; n < by_year.nuclide_count; ++n) {
    for (int p = 0; p < kYearPathways; ++p) {
      at = put_text(at, year);
      at = put_text(at, row_heads_[head++]);
      for (int e = 0; e < kYearEffects; ++e) {
        *at++ = ',';
        at = put_float(at, by_year.value(y, n, p, e));
      }
      for (int e = 0; e < kYearEffects; ++e) {
        *at++ = ',';
        at = put_float(at, by_year.radon_part(y, n, p, e));
      }
      *at++ = '\n';
    }
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

void for_each_effects_piece(const SlotTable& slots, const EffectsByYear& by_year,
                            const std::function<void(std::string_view)>& take) {
  take(EffectsRows::header());
  const EffectsRows rows(slots, by_year);
  std::string year_rows;
  for (std::size_t y = 0; y < by_year.years.size(); ++y) {
    year_rows.clear();
    rows.append_year(by_year, y, year_rows);
    take(year_rows);
  }
}

std::string effects_csv(const SlotTable& slots, const EffectsByYear& by_year) {
  std::string out;
  for_each_effects_piece(slots, by_year, [&out](std::string_view piece) { out += piece; });
  return out;
}

}  // namespace kem
