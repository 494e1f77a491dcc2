#include "sweep/sweep_outputs.h"

namespace kem::sweep {

std::vector<OutputDef> sweep_outputs(const BaseDeck& deck) {
  std::vector<OutputDef> outputs = {
      {"grand_total_health_effects", "health effects", "population plus residual health effects",
       OutputKind::grand_total, 0},
      {"population_health_effects", "health effects",
       "health effects of the population over the population effect years",
       OutputKind::population_effects, 0},
      {"residual_health_effects", "health effects",
       "health effects of the activity released after the run", OutputKind::residual_effects, 0},
      {"total_fatal_cancer_rate", "deaths/yr", "collective fatal cancer rate, all pathways",
       OutputKind::fatal_cancer_rate, 0},
  };
  for (int n = 1; n <= deck.nuclide_count; ++n) {
    const std::string& name = deck.nuclides[static_cast<std::size_t>(n - 1)];
    const auto add = [&](std::string_view what, std::string unit, std::string meaning,
                         OutputKind kind) {
      outputs.push_back({std::string(what) + "(" + name + ")", std::move(unit),
                         std::move(meaning) + " of " + name, kind, n});
    };
    add("peak_onsite_well_conc", "Bq/m^3", "peak onsite well concentration",
        OutputKind::peak_onsite_conc);
    add("peak_onsite_well_year", "year", "year of the peak onsite well concentration",
        OutputKind::peak_onsite_year);
    add("peak_local_well_conc", "Bq/m^3", "peak local well concentration",
        OutputKind::peak_local_conc);
    add("peak_local_well_year", "year", "year of the peak local well concentration",
        OutputKind::peak_local_year);
  }
  return outputs;
}

namespace {

struct Peak {
  double value = 0.0;
  double year = 0.0;  // 0 when the maximum was never set
};

// The highest yearly well-water concentration of the run and its year, from the row of
// slot n (the end-of-run tables list the nuclides in slot order).
Peak peak_of(const Results& results, std::string_view table_name, int n) {
  const Table& t = results.table(table_name);
  const auto row = static_cast<std::size_t>(n - 1);
  const double year = t.number(row, "well_maximum_year");
  // Years are read from I5 fields; anything else leaves the year unknown.
  return {t.number(row, "well_maximum"),
          year >= 0.0 && year <= 1.0e5 ? static_cast<double>(static_cast<int>(year)) : 0.0};
}

}  // namespace

std::vector<double> extract_outputs(const std::vector<OutputDef>& outputs, const Results& results) {
  std::vector<double> values;
  values.reserve(outputs.size());
  for (const OutputDef& o : outputs) {
    switch (o.kind) {
      case OutputKind::grand_total:
        values.push_back(results.grand_total_health_effects());
        break;
      case OutputKind::population_effects:
        values.push_back(results.population_health_effects());
        break;
      case OutputKind::residual_effects:
        values.push_back(results.residual_health_effects());
        break;
      case OutputKind::fatal_cancer_rate:
        values.push_back(results.total_fatal_cancer_rate());
        break;
      case OutputKind::peak_onsite_conc:
        values.push_back(peak_of(results, "concentrations_onsite", o.nuclide).value);
        break;
      case OutputKind::peak_onsite_year:
        values.push_back(peak_of(results, "concentrations_onsite", o.nuclide).year);
        break;
      case OutputKind::peak_local_conc:
        values.push_back(peak_of(results, "concentrations_local", o.nuclide).value);
        break;
      case OutputKind::peak_local_year:
        values.push_back(peak_of(results, "concentrations_local", o.nuclide).year);
        break;
    }
  }
  return values;
}

}  // namespace kem::sweep
