/*
 * Computes the statistics of a finished sweep and renders them as CSV tables. analyse fills one
 * record per output: percentiles and convergence first, then the rank statistics, then what the
 * chosen method adds. analysis_files and sensitivity_columns only format that record. The summary
 * passed in must already hold the samples used for each output and the partial rank correlations,
 * since the p-values are derived from them. A statistic that is not defined stays an empty
 * optional and becomes an empty cell, so the columns of a row never shift.
 */
#include "sweep/sweep_analysis.h"

#include <algorithm>
#include <cmath>

#include "export/csv_field.h"
#include "sweep/iman_conover.h"
#include "sweep/sample_design.h"
#include "sweep/statistics.h"
#include "sweep/student_t.h"

namespace kem::sweep {
namespace {

std::string cell(const std::optional<double>& x) {
  return x ? statistic_text(*x) : std::string();
}

// A missing interval still yields its one comma, that is two empty cells.
std::string interval_cells(const std::optional<Interval>& i) {
  return i ? statistic_text(i->low) + "," + statistic_text(i->high) : std::string(",");
}

// Keeps the order of `rows`, so that element n of each column built from the same rows belongs to
// the same sample.
std::vector<double> values_of(const std::vector<SampleResult>& samples,
                              const std::vector<int>& rows, std::size_t output) {
  std::vector<double> v;
  v.reserve(rows.size());
  for (int i : rows) v.push_back(samples[static_cast<std::size_t>(i)].outputs[output]);
  return v;
}

// One output's values over every run of the design in run order; NaN where the run did
// not complete.
std::vector<double> run_values(const SweepPlan& plan, const std::vector<SampleResult>& samples,
                               std::size_t output) {
  // A failed run keeps its place, because sobol_indices finds the runs of a block by position;
  // leaving one out would shift all that follow.
  std::vector<double> v(static_cast<std::size_t>(plan.samples()), std::nan(""));
  for (std::size_t i = 0; i < v.size(); ++i)
    if (samples[i].outcome == SampleOutcome::completed) v[i] = samples[i].outputs[output];
  return v;
}

// Outputs that use the same samples are handled as a group, so the input columns and their ranks
// are built once per group. Needs a.level, a.bootstrap and the size of a.outputs to be set
// beforehand.
void rank_statistics(const SweepPlan& plan, const std::vector<SampleResult>& samples,
                     const SweepSummary& summary, SweepAnalysis& a) {
  const std::size_t k = plan.file.inputs.size();
  for (const std::vector<std::size_t>& group : same_sample_groups(summary.used)) {
    // The rows of the first member stand for the whole group.
    const std::vector<int>& rows = summary.used[group.front()];
    const std::vector<std::vector<double>> inputs = input_columns(plan, rows);
    std::vector<std::vector<double>> input_ranks;
    for (const auto& x : inputs) input_ranks.push_back(ranks(x));
    std::vector<std::vector<double>> outputs;
    for (std::size_t g : group) outputs.push_back(values_of(samples, rows, g));
    const double df = prcc_degrees_of_freedom(static_cast<int>(rows.size()), static_cast<int>(k));
    for (std::size_t g = 0; g < group.size(); ++g) {
      // g is the position within the group, group[g] the index of the output; `outputs` and
      // `intervals` go by the former, the summary and `a` by the latter.
      OutputAnalysis& out = a.outputs[group[g]];
      out.regression = rank_regression(input_ranks, ranks(outputs[g]));
      // Entries not set below stay nullopt. That covers an undefined correlation and too few
      // samples for a positive df, where correlation_p_value would return NaN instead of leaving
      // the cell empty.
      out.p_value.resize(k);
      for (std::size_t j = 0; j < k; ++j)
        if (const auto& r = summary.prcc[group[g]][j]; r && df > 0.0)
          out.p_value[j] = correlation_p_value(*r, df);
    }
    // The seed is derived from the sweep file and not from the group, so the order in which groups
    // are handled has no bearing on it.
    const auto intervals = bootstrap_rank_intervals(inputs, outputs, a.bootstrap, a.level,
                                                    rank_bootstrap_seed(plan.file));
    for (std::size_t g = 0; g < group.size(); ++g) a.outputs[group[g]].intervals = intervals[g];
  }
}

}  // namespace

SweepAnalysis analyse(const SweepPlan& plan, std::size_t output_count,
                      const std::vector<SampleResult>& samples, const SweepSummary& summary) {
  SweepAnalysis a;
  a.level = plan.file.analysis.level;
  a.bootstrap = plan.file.analysis.bootstrap;
  a.outputs.resize(output_count);
  const int k = plan.inputs();
  for (std::size_t o = 0; o < output_count; ++o) {
    OutputAnalysis& out = a.outputs[o];
    std::vector<double> sorted = values_of(samples, summary.used[o], o);
    // Copied before the sort: the convergence rows need the values in the order of
    // summary.used[o], while the percentiles take them sorted.
    const std::vector<double> in_order = sorted;
    std::sort(sorted.begin(), sorted.end());
    out.values = static_cast<int>(sorted.size());
    // Without any values the estimate is the NaN that percentile returns, next to a count of 0.
    for (double p : {0.05, 0.50, 0.95})
      out.percentiles.push_back(
          {p, percentile(sorted, p), percentile_interval(sorted, p, a.level)});
    out.convergence = convergence_rows(summary.used[o], in_order, plan.samples(), a.level);
  }
  rank_statistics(plan, samples, summary, a);

  switch (plan.file.analysis.method) {
    case AnalysisMethod::sobol:
      for (std::size_t o = 0; o < output_count; ++o) {
        const std::vector<double> runs = run_values(plan, samples, o);
        OutputAnalysis& out = a.outputs[o];
        out.sobol = sobol_indices(runs, k, a.bootstrap, a.level, sobol_bootstrap_seed(plan.file));
        // Each point n is a number of base samples, not of runs; sobol_indices then looks at the
        // first n blocks only.
        for (int n : convergence_points(plan.file.samples)) {
          // With 0 replicates no resample is drawn, so the level and the seed have no effect and
          // the rows carry no interval.
          const SobolIndices s = sobol_indices(runs, k, 0, a.level, 0, n);
          for (std::size_t j = 0; j < static_cast<std::size_t>(k); ++j) {
            const std::string label = plan.file.inputs[j].label();
            // An index that is not defined at this point gets no row at all. In the others, n goes
            // beside the base samples that were usable: if 2 of the first 64 blocks had a failed
            // run, the row holds 64 and 62.
            if (s.first[j])
              out.sobol_convergence.push_back(
                  {"S1(" + label + ")", n, s.base_samples, *s.first[j], std::nullopt});
            if (s.total[j])
              out.sobol_convergence.push_back(
                  {"ST(" + label + ")", n, s.base_samples, *s.total[j], std::nullopt});
          }
        }
      }
      break;
    case AnalysisMethod::morris: {
      // Derived again from the sweep file, once for all outputs; the effects make sense only if it
      // is the design the runs were made from.
      const MorrisDesign design = morris_design_of(plan.file);
      for (std::size_t o = 0; o < output_count; ++o)
        a.outputs[o].morris = morris_effects(design, run_values(plan, samples, o));
      break;
    }
    case AnalysisMethod::lhs:
      break;
  }

  // `target` and `achieved` are filled only under this flag, and analysis_files reads them only
  // under it.
  a.correlated = !plan.file.correlations.empty();
  if (a.correlated) {
    a.target = target_rank_correlation(plan.file);
    // Turns the planned values from one row per run into one column per input. All planned runs
    // count, failed ones too, since this measures the design and not the outputs.
    std::vector<std::vector<double>> columns(static_cast<std::size_t>(k));
    for (const auto& row : plan.values)
      for (std::size_t j = 0; j < row.size(); ++j)
        columns[j].push_back(static_cast<double>(row[j]));
    a.achieved = rank_correlation(columns);
  }
  return a;
}

// Needs only the sweep file, so the names can be had before any sample runs. The names, their
// order and their conditions must match what analysis_files emits.
std::vector<std::string> analysis_file_names(const SweepFile& file) {
  std::vector<std::string> names = {"percentiles.csv", "convergence.csv"};
  if (file.analysis.method == AnalysisMethod::sobol) names.emplace_back("sobol.csv");
  if (file.analysis.method == AnalysisMethod::morris) names.emplace_back("morris.csv");
  if (!file.correlations.empty()) names.emplace_back("correlations.csv");
  return names;
}

// Starts with a comma because it continues a row begun by the caller, and adds seven cells. The
// last, r2, belongs to the output as a whole and so repeats for each of its inputs.
std::string sensitivity_columns(const SweepAnalysis& analysis, std::size_t output,
                                std::size_t input) {
  const OutputAnalysis& o = analysis.outputs[output];
  std::string text = "," + cell(o.p_value[input]) + "," + interval_cells(o.intervals.prcc[input]) +
                     "," + cell(o.regression.srrc[input]) + "," +
                     interval_cells(o.intervals.srrc[input]) + "," + cell(o.regression.r2);
  return text;
}

std::vector<std::pair<std::string, std::string>> analysis_files(
    const SweepPlan& plan, const std::vector<OutputDef>& outputs, const SweepAnalysis& a) {
  std::vector<std::pair<std::string, std::string>> files;
  std::string csv = "output,percentile,values,estimate,low,high,coverage\n";
  for (std::size_t o = 0; o < outputs.size(); ++o)
    for (const PercentileEstimate& p : a.outputs[o].percentiles) {
      // Rounded rather than truncated, so that a product just under a whole number does not lose
      // one percentile.
      csv += app::csv_field(outputs[o].name) + "," +
             std::to_string(static_cast<int>(std::lround(p.p * 100.0))) + "," +
             std::to_string(a.outputs[o].values) + "," + statistic_text(p.estimate) + ",";
      // Two commas make the three empty cells for low, high and coverage.
      csv += p.interval ? statistic_text(p.interval->low) + "," + statistic_text(p.interval->high) +
                              "," + statistic_text(p.interval->coverage)
                        : std::string(",,");
      csv += "\n";
    }
  files.emplace_back("percentiles.csv", std::move(csv));

  // `csv` was moved from above; the assignment gives it a definite content again before anything
  // is appended.
  csv = "output,statistic,runs,values,estimate,low,high\n";
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    const auto add = [&](const ConvergenceRow& r) {
      csv += app::csv_field(outputs[o].name) + "," + app::csv_field(r.statistic) + "," +
             std::to_string(r.runs) + "," + std::to_string(r.values) + "," +
             statistic_text(r.estimate) + ",";
      csv += r.interval ? statistic_text(r.interval->low) + "," + statistic_text(r.interval->high)
                        : std::string(",");
      csv += "\n";
    };
    // The Sobol' rows share the table and its columns with the general ones and follow them within
    // each output; for other methods that list is empty.
    for (const ConvergenceRow& r : a.outputs[o].convergence) add(r);
    for (const ConvergenceRow& r : a.outputs[o].sobol_convergence) add(r);
  }
  files.emplace_back("convergence.csv", std::move(csv));

  const auto& inputs = plan.file.inputs;
  if (plan.file.analysis.method == AnalysisMethod::sobol) {
    csv = "output,input,base_samples,first_order,first_low,first_high,total,total_low,total_high\n";
    for (std::size_t o = 0; o < outputs.size(); ++o) {
      // Dereferenced without a test: `a` must come from analyse with the same plan, which sets
      // `sobol` for every output under this method.
      const SobolIndices& s = *a.outputs[o].sobol;
      for (std::size_t j = 0; j < inputs.size(); ++j)
        csv += app::csv_field(outputs[o].name) + "," + app::csv_field(inputs[j].label()) + "," +
               std::to_string(s.base_samples) + "," + cell(s.first[j]) + "," +
               interval_cells(s.first_interval[j]) + "," + cell(s.total[j]) + "," +
               interval_cells(s.total_interval[j]) + "\n";
    }
    files.emplace_back("sobol.csv", std::move(csv));
  }
  if (plan.file.analysis.method == AnalysisMethod::morris) {
    csv = "output,input,effects,mu,mu_star,sigma\n";
    for (std::size_t o = 0; o < outputs.size(); ++o)
      for (std::size_t j = 0; j < inputs.size(); ++j) {
        // Relies on one entry per input, in the order of the sweep file.
        const MorrisEffects& m = a.outputs[o].morris[j];
        csv += app::csv_field(outputs[o].name) + "," + app::csv_field(inputs[j].label()) + "," +
               std::to_string(m.effects) + "," + cell(m.mu) + "," + cell(m.mu_star) + "," +
               cell(m.sigma) + "\n";
      }
    files.emplace_back("morris.csv", std::move(csv));
  }
  if (a.correlated) {
    csv = "input_1,input_2,target,achieved\n";
    // The correlation matrix is symmetric with ones on its diagonal, so only pairs with i < j are
    // written: three inputs give three rows.
    for (std::size_t i = 0; i < inputs.size(); ++i)
      for (std::size_t j = i + 1; j < inputs.size(); ++j)
        csv += app::csv_field(inputs[i].label()) + "," + app::csv_field(inputs[j].label()) + "," +
               statistic_text(a.target(i, j)) + "," + statistic_text(a.achieved(i, j)) + "\n";
    files.emplace_back("correlations.csv", std::move(csv));
  }
  return files;
}

}  // namespace kem::sweep
