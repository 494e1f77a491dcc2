// The tables of a results file by name, and the run's headline figures.
#include <string>

#include "cli/tool_error.h"
#include "results/results_file.h"

namespace kem::app {

// The first table of that name wins. The pointer refers into this object's own list, so it must
// not outlive the object.
const Table* ResultsTables::find(std::string_view name) const {
  for (const Table& t : tables_) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

const Table& ResultsTables::table(std::string_view name) const {
  const Table* t = find(name);
  if (t == nullptr) throw ToolError("the results hold no table " + std::string(name));
  return *t;
}

// The headline figures here and below each read row 0 of their table by column name; an absent
// table raises a ToolError from table().
double ResultsTables::grand_total_health_effects() const {
  return table("grand_totals").number(0, "grand_total");
}

double ResultsTables::population_health_effects() const {
  return table("grand_totals").number(0, "population");
}

double ResultsTables::residual_health_effects() const {
  return table("grand_totals").number(0, "residual");
}

// Read from the end-of-run table, not from pathway_risk, which holds a row per report year.
double ResultsTables::total_fatal_cancer_rate() const {
  return table("pathway_risk_end").number(0, "fatal_total");
}

namespace {

// Shared by the onsite and local lookups, which differ only in the table they name. An unknown
// nuclide is an error, not a peak of zero.
PeakValue peak_of(const ResultsTables& results, std::string_view table_name,
                  std::string_view nuclide) {
  const Table& t = results.table(table_name);
  int row = t.find_row("nuclide", nuclide);
  if (row < 0) {
    throw ToolError("table " + std::string(table_name) + " has no nuclide " + std::string(nuclide));
  }
  auto r = static_cast<std::size_t>(row);
  // Kept as a double until its range is checked, because converting an out-of-range or non-numeric
  // value to int is undefined. A year of 250 passes; -1 becomes 0, the mark for unknown.
  double year = t.number(r, "well_maximum_year");
  // Years are read from I5 fields; anything else leaves the year unknown.
  return {t.number(r, "well_maximum"), year >= 0.0 && year <= 1.0e5 ? static_cast<int>(year) : 0};
}

}  // namespace

PeakValue ResultsTables::peak_onsite_well(std::string_view nuclide) const {
  return peak_of(*this, "concentrations_onsite", nuclide);
}

PeakValue ResultsTables::peak_local_well(std::string_view nuclide) const {
  return peak_of(*this, "concentrations_local", nuclide);
}

}  // namespace kem::app
