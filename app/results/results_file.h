// The results file KEM.GRP of a finished run as named tables with headers and units.
// KEM.GRP holds numbers only; the deck beside it (KEM.INP) gives the nuclide names, their
// count, the radon group and the report years that fix how many values each block holds.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kem/results.h"

namespace kem::app {

// The tables of the results file are the library's (kem/results.h); the tool reads them
// with the deck and the run record beside them.
using kem::Cell;
using kem::Column;
using kem::is_number;
using kem::Table;

// Where a run's results come from: its run record KEM.RUN.json.
struct Provenance {
  std::string kem_version;     // the version that ran
  std::string ended;           // UTC, "2026-12-25T07:50:01Z"
  std::string deck_sha256;     // KEM.INP as the run read it
  std::string climate_file;    // the climate file the run read, or empty
  std::string climate_sha256;  // its digest
  std::string results_sha256;  // KEM.GRP as the run wrote it
};

// What the deck tells a reader of the results file.
struct RunInfo {
  std::string title;     // card 1, trailing blanks removed
  std::string location;  // site location of card 2
  int simulation_years = 0;
  int report_offset = 0;
  int report_interval = 1;
  int population_effect_years = 0;
  double onsite_population = 0.0;
  double local_population = 0.0;
  double contaminated_area = 0.0;   // m^2
  bool infiltration_model = false;  // the deck asks for the infiltration model
  bool radon_group = false;
  std::vector<std::string> nuclides;  // slots 1..N, trailing blanks removed
  std::string deck_sha256;            // KEM.INP as read now
  // The run record the results were checked against; none for results without one (a
  // run of an earlier version): they are read as they stand.
  std::optional<Provenance> provenance;

  int nuclide_count() const { return static_cast<int>(nuclides.size()); }
  std::vector<int> report_years() const;
  // Years of the in-growth correction tables written before the first year.
  std::vector<int> dnie_years() const;
  // Rows of the end-of-run tables: the nuclides and, with a radon group, the radon total.
  std::vector<std::string> reported_slots() const;
};

// Reads the deck KEM.INP of a run directory with the model's own reader. A deck the
// model cannot read is a ToolError that carries the reader's message.
RunInfo read_run_info(const std::filesystem::path& run_directory);

// The run record of a run directory checked against the deck and the results file as they
// stand: a ToolError when the deck was changed after the run ("KEM.INP was changed after
// the run ...") or the results file is not the one the run wrote, or the record cannot be
// read; none when there is no record.
std::optional<Provenance> check_run_record(const std::filesystem::path& run_directory,
                                           std::string_view deck_sha256, std::string_view results);

struct PeakValue {
  double value = 0.0;
  int year = 0;  // 0 when the maximum was never set
};

class ResultsTables {
 public:
  ResultsTables(RunInfo run, std::vector<Table> tables)
      : run_(std::move(run)), tables_(std::move(tables)) {}

  const RunInfo& run() const { return run_; }
  const std::vector<Table>& tables() const { return tables_; }
  const Table* find(std::string_view name) const;
  // A ToolError when the table is absent (radon_annual without a radon group, ...).
  const Table& table(std::string_view name) const;

  // The lookups of the run's headline figures.
  double grand_total_health_effects() const;  // residual + population, health effects
  double population_health_effects() const;   // over the population effect years
  double residual_health_effects() const;     // from the residual release
  double total_fatal_cancer_rate() const;     // collective, all pathways, deaths/yr
  // Highest yearly well-water concentration over the whole run (Bq/m^3) and its year.
  PeakValue peak_onsite_well(std::string_view nuclide) const;
  PeakValue peak_local_well(std::string_view nuclide) const;

 private:
  RunInfo run_;
  std::vector<Table> tables_;
};

// Splits the text of a results file into its tables. A ToolError, naming `file_name`
// and the line, for a file without its closing quote record (an incomplete run) and for
// blocks that do not match the deck.
ResultsTables parse_results(std::string_view text, const RunInfo& run,
                            std::string_view file_name = "KEM.GRP");

// KEM.INP and KEM.GRP of a run directory, and the effects by nuclide of KEM.EFFECTS.csv
// (the table effects_by_nuclide) when the run wrote it.
ResultsTables read_results(const std::filesystem::path& run_directory);

}  // namespace kem::app
