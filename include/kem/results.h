#ifndef KEM_RESULTS_H
#define KEM_RESULTS_H
// The results of a run as typed tables: every block of the results file KEM.GRP with its
// columns, units and rows (one per nuclide, per report year and nuclide, ...). A run in
// memory gives them without a file (kem/run.h); read_results reads them from a run
// directory. Both read the numbers as the results file holds them (1P,E12.5 and I5), so
// an in-memory run and a reader of that run's KEM.GRP see the same values to the bit.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kem/export.h"

namespace kem {

// A results file that cannot be read or does not match its deck, or a table, column or
// row asked for that the results do not hold. The message names the file and line, or
// the table and column.
class KEM_API ResultsError : public std::runtime_error {
 public:
  explicit ResultsError(const std::string& message) : std::runtime_error(message) {}
};

struct Column {
  std::string name;  // snake_case, unique within its table: "well_water", "fatal_total"
  std::string unit;  // "Bq/m^3", "deaths/yr", "-" for a pure number, "" for labels and years
};

// A number as the results file holds it, or a text label (a nuclide's name, "TOTAL"); an
// empty text is a cell the results file has no value for.
using Cell = std::variant<double, std::string>;

inline bool is_number(const Cell& cell) {
  return std::holds_alternative<double>(cell);
}

struct Table {
  std::string name;   // file-name friendly: "annual_transport", "grand_totals", ...
  std::string title;  // one line for people
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;  // each as long as `columns`

  // Index of a column, or -1.
  KEM_API int column_index(std::string_view column) const;
  // The number in a row (0-based) and column; a ResultsError for an unknown column or
  // row, or a cell that holds text.
  KEM_API double number(std::size_t row, std::string_view column) const;
  // The text in a row and column; "" for a cell that holds a number.
  KEM_API std::string text(std::size_t row, std::string_view column) const;
  // First row whose column `key` holds the text `value`, or -1.
  KEM_API int find_row(std::string_view key, std::string_view value) const;
};

// The tables of one run, in the order the results file writes their blocks:
// infiltration_model (only when the deck runs the infiltration model), site_startup,
// initial_transport, dnie_factors, annual_site, annual_transport, environment_onsite,
// environment_local, radon_annual (only with a radon group), pathway_risk,
// nuclide_genetic_risk, effects_by_nuclide (the effects of each report year by nuclide and
// pathway, radon credited to its parent), concentrations_onsite, concentrations_local,
// foods_air_deposition, foods_irrigation, intakes_onsite, intakes_local, aggregates,
// ingestion_water_fraction, collective_exposure_max, pathway_risk_end, nuclide_risk,
// fatal_cancer_detail, genetic_detail, residual_millennium, residual_in_transit,
// residual_health_effects, summary_table, grand_totals. docs/api.md lists their columns.
class Results {
 public:
  Results() = default;
  explicit Results(std::vector<Table> tables) : tables_(std::move(tables)) {}

  const std::vector<Table>& tables() const { return tables_; }
  bool empty() const { return tables_.empty(); }
  // The table of that name, or nullptr (radon_annual without a radon group, ...).
  KEM_API const Table* find(std::string_view name) const;
  // The same, a ResultsError when absent.
  KEM_API const Table& table(std::string_view name) const;

  // The headline figures: the grand total of health effects (residual plus population)
  // of the summary of health impacts, its two parts, and the collective fatal cancer
  // rate over all pathways at the end of the run (deaths/yr).
  KEM_API double grand_total_health_effects() const;
  KEM_API double population_health_effects() const;
  KEM_API double residual_health_effects() const;
  KEM_API double total_fatal_cancer_rate() const;

 private:
  std::vector<Table> tables_;
};

// Reads DIR/KEM.GRP, and DIR/KEM.EFFECTS.csv when the run wrote one, with the deck
// DIR/KEM.INP beside it, which fixes the nuclides, their
// count, the radon group and the report years the blocks are counted from. A
// ResultsError names the file and the line: a missing file, a results file without its
// closing record (a run that did not complete), blocks that do not match the deck, a
// deck that cannot be read.
KEM_API Results read_results(const std::filesystem::path& run_directory);

}  // namespace kem

#endif  // KEM_RESULTS_H
