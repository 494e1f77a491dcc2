// Access to the tables of a results file by name, and the run's headline figures.
#include <string>

#include "cli/tool_error.h"
#include "results/results_file.h"

namespace kem::app {

int Table::column_index(std::string_view column) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == column) return static_cast<int>(i);
  }
  return -1;
}

namespace {

const Cell& cell_at(const Table& table, std::size_t row, std::string_view column) {
  int c = table.column_index(column);
  if (c < 0) throw ToolError("table " + table.name + " has no column " + std::string(column));
  if (row >= table.rows.size()) {
    throw ToolError("table " + table.name + " has no row " + std::to_string(row + 1));
  }
  return table.rows[row][static_cast<std::size_t>(c)];
}

}  // namespace

double Table::number(std::size_t row, std::string_view column) const {
  const Cell& cell = cell_at(*this, row, column);
  if (!is_number(cell)) {
    throw ToolError("table " + name + ", row " + std::to_string(row + 1) + ", column " +
                    std::string(column) + " holds no number");
  }
  return std::get<double>(cell);
}

std::string Table::text(std::size_t row, std::string_view column) const {
  const Cell& cell = cell_at(*this, row, column);
  return is_number(cell) ? std::string() : std::get<std::string>(cell);
}

int Table::find_row(std::string_view key, std::string_view value) const {
  int c = column_index(key);
  if (c < 0) return -1;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Cell& cell = rows[r][static_cast<std::size_t>(c)];
    if (!is_number(cell) && std::get<std::string>(cell) == value) return static_cast<int>(r);
  }
  return -1;
}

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

double ResultsTables::grand_total_health_effects() const {
  return table("grand_totals").number(0, "grand_total");
}

double ResultsTables::population_health_effects() const {
  return table("grand_totals").number(0, "population");
}

double ResultsTables::residual_health_effects() const {
  return table("grand_totals").number(0, "residual");
}

double ResultsTables::total_fatal_cancer_rate() const {
  return table("pathway_risk_end").number(0, "fatal_total");
}

namespace {

PeakValue peak_of(const ResultsTables& results, std::string_view table_name,
                  std::string_view nuclide) {
  const Table& t = results.table(table_name);
  int row = t.find_row("nuclide", nuclide);
  if (row < 0) {
    throw ToolError("table " + std::string(table_name) + " has no nuclide " + std::string(nuclide));
  }
  auto r = static_cast<std::size_t>(row);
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
