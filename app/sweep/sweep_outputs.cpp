/*
 * Decides which values a sweep takes from a run and reads them out of its results. The
 * sweep_outputs overloads build the definitions once: the fixed ones from the deck, then those of
 * the [[output]] requests, which request_outputs resolves against a run of the base deck into row
 * numbers and years. extract_outputs then applies the finished definitions to a run's results
 * without searching or checking again. Definitions and values are matched by position alone, so
 * the list must keep its order once it is built.
 */
#include "sweep/sweep_outputs.h"

#include "cli/cli.h"
#include "cli/tool_error.h"
#include "kem/run.h"
#include "sweep/climate_supply.h"

namespace kem::sweep {

namespace {

// Slot 0 marks an output of the whole run, since the slots of the nuclides start at 1.
OutputDef headline(std::string name, std::string unit, std::string meaning, OutputKind kind,
                   int nuclide = 0) {
  OutputDef o;
  o.name = std::move(name);
  o.unit = std::move(unit);
  o.meaning = std::move(meaning);
  o.kind = kind;
  o.nuclide = nuclide;
  return o;
}

}  // namespace

std::vector<OutputDef> sweep_outputs(const BaseDeck& deck) {
  // The grand total must stay first: the page takes its key figures from the first output. With 2
  // nuclides the list has 4 + 2 * 4 = 12 entries.
  std::vector<OutputDef> outputs = {
      headline("grand_total_health_effects", "health effects",
               "population plus residual health effects", OutputKind::grand_total),
      headline("population_health_effects", "health effects",
               "health effects of the population over the population effect years",
               OutputKind::population_effects),
      headline("residual_health_effects", "health effects",
               "health effects of the activity released after the run",
               OutputKind::residual_effects),
      headline("total_fatal_cancer_rate", "deaths/yr", "collective fatal cancer rate, all pathways",
               OutputKind::fatal_cancer_rate),
  };
  for (int n = 1; n <= deck.nuclide_count; ++n) {
    // Slots count from 1 and the vector from 0, so slot 1 is nuclides[0]. The slot, not the index,
    // is stored in the definition, and peak_of subtracts the 1 again.
    const std::string& name = deck.nuclides[static_cast<std::size_t>(n - 1)];
    const auto add = [&](std::string_view what, std::string unit, std::string meaning,
                         OutputKind kind) {
      outputs.push_back(headline(std::string(what) + "(" + name + ")", std::move(unit),
                                 std::move(meaning) + " of " + name, kind, n));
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
  // A NaN fails both comparisons below, so the cast to int sees only values from 0 to 100000:
  // 250.0 gives 250, while -3 or NaN gives 0, the mark of a peak without a year.
  const double year = t.number(row, "well_maximum_year");
  // Years are read from I5 fields; anything else leaves the year unknown.
  return {t.number(row, "well_maximum"),
          year >= 0.0 && year <= 1.0e5 ? static_cast<double>(static_cast<int>(year)) : 0.0};
}

}  // namespace

namespace {

// The rows of `t` that the request selects: its row label in any text cell, its year in
// the column "year".
std::vector<std::size_t> selected_rows(const Table& t, const OutputRequest& o) {
  // This is -1 for a table without the column. The index is used only when a year is asked for,
  // and request_outputs has refused that combination before it calls here.
  const int year_column = t.column_index("year");
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const auto& cells = t.rows[i];
    // An empty label selects by year alone. Otherwise one text cell anywhere in the row must equal
    // the label exactly, and cells with numbers are passed over.
    if (!o.row.empty()) {
      bool labelled = false;
      for (const Cell& c : cells)
        labelled = labelled || (!is_number(c) && std::get<std::string>(c) == o.row);
      if (!labelled) continue;
    }
    // Year 0 means that no year was asked for. A row whose year cell holds text never matches a
    // year.
    if (o.year != 0) {
      const Cell& y = cells[static_cast<std::size_t>(year_column)];
      if (!is_number(y) || std::get<double>(y) != static_cast<double>(o.year)) continue;
    }
    rows.push_back(i);
  }
  // The indices are in table order, which the check for repeated years in request_outputs relies
  // on.
  return rows;
}

// The outputs of one [[output]] table: one value, a maximum and its year, or one value per
// report year.
std::vector<OutputDef> request_outputs(const SweepFile& file, const Results& base,
                                       const OutputRequest& o) {
  // Only builds the error, with the sweep file, the line and the key at fault; the places that use
  // it do the throwing.
  const auto fault = [&](std::string_view key, const std::string& why) -> app::ToolError {
    return app::ToolError(file.display_name + ": line " + std::to_string(o.line) + ", key \"" +
                              std::string(key) + "\": " + why,
                          2);
  };
  const Table* t = base.find(o.table);
  if (t == nullptr) throw fault("table", "the results hold no table \"" + o.table + "\"");
  const int column = t->column_index(o.column);
  if (column < 0) throw fault("column", "table " + o.table + " has no column \"" + o.column + "\"");
  const int year_column = t->column_index("year");
  // Has to come before selected_rows, which indexes the cells with the year column as soon as a
  // year is given.
  if ((o.year != 0 || o.over != OutputRequest::Over::value) && year_column < 0)
    throw fault(o.year != 0 ? "year" : "over", "table " + o.table + " has no row per report year");
  const std::vector<std::size_t> rows = selected_rows(*t, o);
  // An empty selection must not get past this point, because extract_outputs takes the first row
  // of a definition unasked.
  if (rows.empty())
    throw fault(!o.row.empty() ? "row" : "year",
                "table " + o.table + " has no row" +
                    (o.row.empty() ? std::string() : " \"" + o.row + "\"") +
                    (o.year == 0 ? std::string() : " in year " + std::to_string(o.year)));
  // Checks each selected cell in the base run, since extract_outputs later reads the same cells as
  // numbers without a test of its own.
  for (std::size_t r : rows)
    if (!is_number(t->rows[r][static_cast<std::size_t>(column)]))
      throw fault("column", "column " + o.column + " of table " + o.table + " holds no number" +
                                (o.row.empty() ? std::string() : " for " + o.row));
  OutputDef def;
  def.table = o.table;
  def.column = o.column;
  def.unit = t->columns[static_cast<std::size_t>(column)].unit;
  if (def.unit.empty()) def.unit = "year";  // the columns of numbers without a unit
  // Without a name of its own, column c of table t at row r is called "t.c(r)", or "t.c" when no
  // row is given. A name from the sweep file replaces the whole of it.
  std::string base_name =
      o.name.empty() ? o.table + "." + o.column + (o.row.empty() ? "" : "(" + o.row + ")") : o.name;
  def.meaning = t->title + ": " + o.column + (o.row.empty() ? "" : " of " + o.row);
  if (o.over == OutputRequest::Over::value) {
    // A plain value needs exactly one row. Two nuclides in the same year, for example, give two
    // rows until the request names one of them.
    if (rows.size() != 1)
      throw fault(o.row.empty() ? "row" : "year", "selects " + std::to_string(rows.size()) +
                                                      " rows of " + o.table +
                                                      ": give its row and year");
    def.kind = OutputKind::table_value;
    // The year is added only to a name built here, as in "t.c(r)@100"; a name given in the sweep
    // file stays as it is.
    def.name = base_name + (o.year == 0 || !o.name.empty() ? "" : "@" + std::to_string(o.year));
    def.rows = rows;
    return {def};
  }
  // One row per report year: the years must not repeat.
  std::vector<int> years;
  for (std::size_t r : rows) {
    const double report_year = t->number(r, "year");
    // A year the results cannot have (NaN, infinite, past any run) is never made an int.
    if (!(report_year >= -1.0e9 && report_year <= 1.0e9))
      throw fault("row", "table " + o.table + " has a row without a report year");
    const int year = static_cast<int>(report_year);
    // The years must rise strictly in table order, so comparing with the last one is enough: 0,
    // 10, 10 fails at the third row, and so does 0, 10, 0, where a second label starts over.
    if (!years.empty() && year <= years.back())
      throw fault("row", "selects several rows of " + o.table + " in year " + std::to_string(year) +
                             ": give its row");
    years.push_back(year);
  }
  // A maximum gives two outputs with the same rows and years, so that extract_outputs can run the
  // same search for both and return the value for one and its year for the other.
  if (o.over == OutputRequest::Over::max) {
    OutputDef most = def;
    most.kind = OutputKind::table_max;
    most.name = base_name + ".max";
    most.meaning = "largest over the report years: " + def.meaning;
    most.rows = rows;
    most.years = years;
    // Copied after the maximum is complete, because its own meaning is built from that text; only
    // the kind, name, unit and meaning differ.
    OutputDef when = most;
    when.kind = OutputKind::table_max_year;
    when.name = base_name + ".max_year";
    when.unit = "year";
    when.meaning = "year of the " + most.meaning;
    return {most, when};
  }
  // Each report year becomes an output of its own with a single row, so it is extracted like any
  // plain value. Years 0 and 100 of "x" give "x@0" and "x@100", and the shared series name lets
  // the page join them into one band.
  std::vector<OutputDef> series;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    OutputDef at = def;
    at.kind = OutputKind::table_value;
    at.name = base_name + "@" + std::to_string(years[k]);
    at.meaning = def.meaning + " in year " + std::to_string(years[k]);
    at.rows = {rows[k]};
    at.series = base_name;
    at.year = years[k];
    series.push_back(std::move(at));
  }
  return series;
}

}  // namespace

std::vector<OutputDef> sweep_outputs(const SweepFile& file) {
  std::vector<OutputDef> outputs = sweep_outputs(file.base);
  // Without requests the function returns here, so the model is not run just to build the list.
  if (file.outputs.empty()) return outputs;
  // The base deck's own run tells which tables, rows and years a run's results hold.
  RunOptions options;
  const ClimateSupply climate = climate_supply(file.base, app::climate_data_directory());
  if (climate.found) options.climate = ClimateFile{climate.file_name, climate.bytes};
  options.shipped_climate = false;
  // The deck is made from the base lines as they stand, with no sampled value in them. Requests
  // are therefore resolved against the base case, and the row numbers found here are used for the
  // samples too.
  const Run run = kem::run(Deck::from_text(file.base.text(file.base.lines)), options);
  if (!run.completed())
    throw app::ToolError(file.display_name + ": line " + std::to_string(file.outputs.front().line) +
                             ", key \"output\": the outputs are looked for in the results of "
                             "the base deck's own run, which did not complete: " +
                             run.message,
                         2);
  for (const OutputRequest& o : file.outputs) {
    // The definitions are added one at a time, so a name is compared with the headline outputs,
    // with earlier requests and with the ones this request has already added. The same unnamed
    // request written twice fails at the second.
    for (OutputDef& def : request_outputs(file, run.results, o)) {
      for (const OutputDef& earlier : outputs)
        if (earlier.name == def.name)
          throw app::ToolError(file.display_name + ": line " + std::to_string(o.line) +
                                   ", key \"output\": the output " + def.name +
                                   " is collected already",
                               2);
      outputs.push_back(std::move(def));
    }
  }
  return outputs;
}

// Each definition must add exactly one value, or the values after it would shift against their
// outputs. A new OutputKind therefore needs a case here that pushes once.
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
      case OutputKind::table_value:
        // A table_value has one row, which request_outputs has made sure of.
        values.push_back(results.table(o.table).number(o.rows.front(), o.column));
        break;
      case OutputKind::table_max:
      case OutputKind::table_max_year: {
        const Table& t = results.table(o.table);
        std::size_t best = 0;
        double most = t.number(o.rows.front(), o.column);
        // The strict comparison keeps the first of equal values: 3, 7, 7 leaves best at 1. best
        // counts within o.rows, not within the table, so it is also the index into o.years.
        for (std::size_t k = 1; k < o.rows.size(); ++k) {
          const double v = t.number(o.rows[k], o.column);
          if (v > most) {
            most = v;
            best = k;
          }
        }
        values.push_back(o.kind == OutputKind::table_max ? most
                                                         : static_cast<double>(o.years[best]));
        break;
      }
    }
  }
  return values;
}

}  // namespace kem::sweep
