// The analyses of a sweep beyond its summary: percentiles with their confidence
// intervals, the convergence of the estimates, the significance and bootstrap intervals
// of the rank coefficients with the standardised rank regression, the variance-based
// indices or the elementary effects of the design, and the rank correlations the inputs
// reached against their targets.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sweep/convergence.h"
#include "sweep/morris.h"
#include "sweep/percentile_interval.h"
#include "sweep/rank_regression.h"
#include "sweep/small_matrix.h"
#include "sweep/sobol.h"
#include "sweep/sweep_results.h"

namespace kem::sweep {

struct PercentileEstimate {
  double p = 0.0;
  double estimate = 0.0;
  std::optional<PercentileInterval> interval;
};

struct OutputAnalysis {
  int values = 0;                               // the finite values the figures rest on
  std::vector<PercentileEstimate> percentiles;  // 5th, 50th, 95th
  std::vector<ConvergenceRow> convergence;
  RankRegression regression;                      // SRRC and R^2
  std::vector<std::optional<double>> p_value;     // of each PRCC
  RankIntervals intervals;                        // bootstrap, of PRCC and SRRC
  std::optional<SobolIndices> sobol;              // a variance-based design
  std::vector<ConvergenceRow> sobol_convergence;  // "S1(input)", "ST(input)" by base samples
  std::vector<MorrisEffects> morris;              // a Morris design
};

struct SweepAnalysis {
  double level = 0.95;
  int bootstrap = 0;
  std::vector<OutputAnalysis> outputs;
  bool correlated = false;  // the file gives rank correlations
  Matrix target;            // of the inputs' ranks
  Matrix achieved;          // over the values the model read, all runs
};

SweepAnalysis analyse(const SweepPlan& plan, std::size_t output_count,
                      const std::vector<SampleResult>& samples, const SweepSummary& summary);

// The analyses' files (their names and texts) for `out`: percentiles.csv,
// convergence.csv, and by the design sobol.csv or morris.csv, and correlations.csv when
// the file gives rank correlations.
std::vector<std::pair<std::string, std::string>> analysis_files(
    const SweepPlan& plan, const std::vector<OutputDef>& outputs, const SweepAnalysis& analysis);

// The names of the files analysis_files writes for a sweep file, and every name it may
// write for any sweep file (for the manifest and the refusal of an earlier sweep's files).
std::vector<std::string> analysis_file_names(const SweepFile& file);
inline constexpr const char* kAnalysisFileNames[] = {"percentiles.csv", "convergence.csv",
                                                     "sobol.csv", "morris.csv", "correlations.csv"};

// The columns sensitivity.csv carries for an output and input beyond the PRCC and its
// rank: ",p_value,prcc_low,prcc_high,srrc,srrc_low,srrc_high,r2".
std::string sensitivity_columns(const SweepAnalysis& analysis, std::size_t output,
                                std::size_t input);
inline constexpr const char* kSensitivityColumns =
    ",p_value,prcc_low,prcc_high,srrc,srrc_low,srrc_high,r2";

}  // namespace kem::sweep
