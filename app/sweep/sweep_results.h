// The results of a sweep, written by one process from all samples' outputs:
//   summary.csv      per output: completed samples, mean, 5th, 50th and 95th percentile,
//                    min, max
//   samples.csv      per sample: its outcome, the inputs as the model read them, the outputs,
//                    and why a sample did not complete
//   sensitivity.csv  per output and input: the partial rank correlation coefficient and
//                    the input's rank by its magnitude
//   sweep.html       the page: each output's distribution and its sensitivity ranking
// Statistics use the completed samples. Numbers are written in the shortest form that
// reads back to the same value (statistics to ten significant digits), so equal results
// give equal files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sweep/sample_runner.h"
#include "sweep/sweep_outputs.h"
#include "sweep/sweep_plan.h"

namespace kem::sweep {

struct OutputSummary {
  int completed = 0;   // the values the statistics rest on
  int not_finite = 0;  // completed samples whose value is not a finite number, left out
  double mean = 0.0, p05 = 0.0, p50 = 0.0, p95 = 0.0, min = 0.0, max = 0.0;
};

struct SweepSummary {
  std::vector<int> completed;                            // indices of the completed samples
  std::vector<std::vector<int>> used;                    // [output] the samples of its statistics
  std::vector<OutputSummary> outputs;                    // per output
  std::vector<std::vector<std::optional<double>>> prcc;  // [output][input]
};

// samples[i] is the result of sample i (0-based), for every sample of the plan. An output's
// statistics and coefficients use the completed samples whose value of it is finite (of a
// variance-based design, the runs of its two base matrices, which follow the inputs'
// distributions).
SweepSummary summarise(const SweepPlan& plan, std::size_t output_count,
                       const std::vector<SampleResult>& samples);
// The outputs in groups that rest on the same samples (`used`, as in SweepSummary), each
// group in output order, the groups in the order of their first output.
std::vector<std::vector<std::size_t>> same_sample_groups(const std::vector<std::vector<int>>& used);
// The values of each input (plan order) of the samples `rows`, in their order.
std::vector<std::vector<double>> input_columns(const SweepPlan& plan, const std::vector<int>& rows);
// The inputs with a defined coefficient, by decreasing magnitude (ties in input order).
std::vector<int> sensitivity_ranking(const std::vector<std::optional<double>>& prcc);

// Writes the files above into `out` and returns their paths.
std::vector<std::filesystem::path> write_sweep_results(const SweepPlan& plan,
                                                       const std::vector<OutputDef>& outputs,
                                                       const std::vector<SampleResult>& samples,
                                                       const std::filesystem::path& out);

// The shortest text that reads back to the value ("" for a value that is not finite).
std::string number_text(double value);
std::string number_text(float value);
// A statistic to ten significant digits, correctly rounded ("" when not finite).
std::string statistic_text(double value);

}  // namespace kem::sweep
