#include "run/effects_file.h"

#include <charconv>
#include <string_view>

namespace kem {
namespace {

constexpr std::string_view kPathwayNames[kYearPathways] = {"ingestion", "inhalation",
                                                           "air_immersion", "ground_surface"};

void append_float(std::string& out, float value) {
  char text[32];
  // The shortest form that reads back as the same float (32 characters always suffice).
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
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

std::string effects_csv(const SlotTable& slots, const EffectsByYear& by_year) {
  std::string out =
      "# kem health effects of each report year by nuclide and pathway, radon credited to its "
      "parent; values are the model's single-precision values, each the shortest decimal that "
      "reads back as the same float\n"
      "year,nuclide_index,nuclide,pathway,fatal_cancer_deaths_per_yr,cancer_incidence_cases_"
      "per_yr,genetic_effects_per_yr,fatal_cancer_from_radon_deaths_per_yr,cancer_incidence_"
      "from_radon_cases_per_yr,genetic_effects_from_radon_per_yr\n";
  out.reserve(out.size() + by_year.values.size() * 24);
  for (std::size_t y = 0; y < by_year.years.size(); ++y) {
    const std::string year = std::to_string(by_year.years[y]);
    for (int n = 0; n < by_year.nuclide_count; ++n) {
      for (int p = 0; p < kYearPathways; ++p) {
        out += year;
        out += ',';
        out += std::to_string(n + 1);
        out += ',';
        append_name(out, slots.nuclide_name[n + 1].view());
        out += ',';
        out += kPathwayNames[p];
        for (int e = 0; e < kYearEffects; ++e) {
          out += ',';
          append_float(out, by_year.value(y, n, p, e));
        }
        for (int e = 0; e < kYearEffects; ++e) {
          out += ',';
          append_float(out, by_year.radon_part(y, n, p, e));
        }
        out += '\n';
      }
    }
  }
  return out;
}

}  // namespace kem
