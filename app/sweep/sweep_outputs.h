// The outputs of a run that a sweep collects: the headline health effects, the total
// fatal cancer rate and, per nuclide, the peak well concentrations and their years; then
// the values the sweep file's [[output]] tables ask for, each a value of a results table
// (kem/results.h) at a row and year, the maximum over the report years and its year, or
// the value in every report year (a time series).
#pragma once

#include <string>
#include <vector>

#include "kem/results.h"
#include "sweep/base_deck.h"
#include "sweep/sweep_file.h"

namespace kem::sweep {

enum class OutputKind {
  grand_total,
  population_effects,
  residual_effects,
  fatal_cancer_rate,
  peak_onsite_conc,
  peak_onsite_year,
  peak_local_conc,
  peak_local_year,
  table_value,     // the value at one row of a table
  table_max,       // the largest value over rows (the report years of a row)
  table_max_year,  // the year of that largest value (the first, when several are equal)
};

struct OutputDef {
  std::string name;  // "grand_total_health_effects", "peak_onsite_well_conc(SR-90)", ...
  std::string unit;
  std::string meaning;
  OutputKind kind = OutputKind::grand_total;
  int nuclide = 0;  // 1-based slot of a per-nuclide output
  // An output of a results table: the table, its column and the rows it is taken from
  // (one for a value; the report years' rows for a maximum). The rows of a table are the
  // same in every sample: they follow from the deck's integer fields, which are never
  // sampled.
  std::string table;
  std::string column;
  std::vector<std::size_t> rows;
  std::vector<int> years;  // the report year of each row, for a maximum
  std::string series;      // the time series a value belongs to ("" for none)
  int year = 0;            // its report year in the series
};

std::vector<OutputDef> sweep_outputs(const BaseDeck& deck);
// The same, then the sweep file's [[output]] tables, checked against the results of the
// base deck's own run: a ToolError (status 2) names the sweep file, the line and the key
// of a table, column, row or year the results do not hold, and of a selection that is
// not one row (or one row per report year for over = "max" or "years").
std::vector<OutputDef> sweep_outputs(const SweepFile& file);

// The outputs' values from the results of one run, in the order of `outputs`.
std::vector<double> extract_outputs(const std::vector<OutputDef>& outputs, const Results& results);

}  // namespace kem::sweep
