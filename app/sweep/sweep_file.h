// The sweep file (TOML): the base deck, the number of samples, the seed and one
// [[input]] table per uncertain deck field with its distribution. Every fault is a
// ToolError (status 2) that names the sweep file, the line and the key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "deck/deck_fields.h"
#include "sweep/base_deck.h"
#include "sweep/distribution.h"
#include "sweep/small_matrix.h"

namespace kem::sweep {

struct SweepInput {
  const DeckField* field = nullptr;
  std::string nuclide;    // "" for a run-wide field
  int nuclide_index = 0;  // 1-based position on the base deck (0 for a run-wide field)
  Distribution distribution;
  int line = 0;  // of the input's table in the sweep file

  // "hydraulic_conductivity", or "kd_aquifer(U-238)" for a nuclide field.
  std::string label() const;
  // The 1-based line of the base deck that holds the field.
  int deck_line(const BaseDeck& deck) const;
};

// A rank correlation the sweep induces between two inputs (0-based, first < second).
struct InputCorrelation {
  int first = 0;
  int second = 0;
  double rank = 0.0;  // Spearman's, strictly between -1 and 1
  int line = 0;       // of the [[correlation]] table
};

// The design of a sweep and what it estimates ([analysis] method):
//   lhs     `samples` Latin hypercube runs: percentiles, PRCC, SRRC;
//   sobol   `samples` base samples, samples (k + 2) runs: first-order and total indices;
//   morris  `samples` trajectories, samples (k + 1) runs: elementary effects.
enum class AnalysisMethod { lhs, sobol, morris };

struct Analysis {
  AnalysisMethod method = AnalysisMethod::lhs;
  int levels = 4;        // of the Morris grid, even
  int bootstrap = 1000;  // resamples of the bootstrap intervals (0: none)
  double level = 0.95;   // of the confidence intervals
  int line = 0;          // of the [analysis] table (0: none given)
};

// An [[output]] table: a value of one of the run's results tables, chosen by its table,
// its column and, where the table has several rows, the label of its row (a nuclide's
// name, "TOTAL") and its report year; or its maximum over the report years with that
// year (over = "max"), or its value in every report year (over = "years").
struct OutputRequest {
  enum class Over { value, max, years };
  int line = 0;      // of the [[output]] table
  std::string name;  // "" for the name made from the table, column, row and year
  std::string table;
  std::string column;
  std::string row;  // "" when not given
  int year = 0;     // 0 when not given
  Over over = Over::value;
};

struct SweepFile {
  std::string display_name;  // the sweep file as named on the command line
  BaseDeck base;
  int samples = 0;
  std::uint64_t seed = 0;
  std::vector<SweepInput> inputs;
  std::vector<InputCorrelation> correlations;
  Analysis analysis;
  std::vector<OutputRequest> outputs;  // after the outputs every sweep collects
  // Inputs whose distribution reaches outside the domain of their field: a sample there
  // is stopped by the model's check of the field ("sweep.toml: line 7: ...").
  std::vector<std::string> warnings;

  // The model runs of the design: samples, samples (k + 2) or samples (k + 1).
  int runs() const;
};

inline constexpr int kMaxSamples = 100000;  // model runs of a sweep

// The target rank-correlation matrix of the inputs: the [[correlation]] pairs, zero for
// every other pair.
Matrix target_rank_correlation(const SweepFile& sweep);

// Reads the sweep file; the base deck's path is taken relative to the sweep file's
// directory.
SweepFile read_sweep_file(const std::filesystem::path& path);
// The same for a text, with the base deck's path relative to `directory`.
SweepFile parse_sweep_file(std::string_view text, std::string display_name,
                           const std::filesystem::path& directory);

}  // namespace kem::sweep
