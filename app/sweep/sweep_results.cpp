/*
 * Reduces the sample results to statistics and correlations and writes them as CSV tables and an
 * HTML page. summarise chooses the samples behind each output and forms its figures, analyse
 * builds on that summary, and the text builders format both. The lists of used sample numbers tie
 * the steps together, since they decide which rows enter an output's statistics and its
 * correlations. Results are looked up by the plan's sample number, so the vector must hold one
 * result per planned sample, in that order.
 */
#include "sweep/sweep_results.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numeric>

#include "cli/tool_error.h"
#include "records/new_file.h"
#include "sweep/sample_design.h"
#include "sweep/statistics.h"
#include "sweep/sweep_analysis.h"
#include "sweep/sweep_page.h"
#include "sweep/time_series.h"

namespace kem::sweep {
namespace {

// Quotes are added only around a text with a comma, a quote or a line break, and inner quotes are
// doubled: a"b becomes "a""b".
std::string csv_cell(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Under a temporary name, then renamed into place: never a partial file, never through a
// link.
void write_text(const std::filesystem::path& path, const std::string& text) {
  if (std::string error = records::write_whole_file(path, text); !error.empty())
    throw app::ToolError("kem sweep: " + error);
}

std::string summary_csv(const std::vector<OutputDef>& outputs, const SweepSummary& summary) {
  std::string csv = "output,unit,completed,mean,p05,p50,p95,min,max,not_finite\n";
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    const OutputSummary& s = summary.outputs[o];
    csv += csv_cell(outputs[o].name) + "," + csv_cell(outputs[o].unit) + "," +
           std::to_string(s.completed);
    // The order must follow the header line above. A figure that is not finite becomes an empty
    // cell, so the later columns stay in place.
    for (double x : {s.mean, s.p05, s.p50, s.p95, s.min, s.max}) csv += "," + statistic_text(x);
    csv += "," + std::to_string(s.not_finite) + "\n";
  }
  return csv;
}

std::string samples_csv(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                        const std::vector<SampleResult>& samples) {
  std::string csv = "sample,outcome";
  for (const SweepInput& input : plan.file.inputs) csv += "," + csv_cell(input.label());
  for (const OutputDef& o : outputs) csv += "," + csv_cell(o.name);
  csv += ",message\n";
  // Samples that did not complete get a row too, with their input values and message, numbered
  // from 1.
  for (int i = 0; i < plan.samples(); ++i) {
    const SampleResult& r = samples[static_cast<std::size_t>(i)];
    csv += std::to_string(i + 1) + "," + std::string(outcome_name(r.outcome));
    for (float v : plan.values[static_cast<std::size_t>(i)]) csv += "," + number_text(v);
    // A sample with fewer outputs than the sweep gets empty cells for the rest, which keeps the
    // message in its own column.
    for (std::size_t o = 0; o < outputs.size(); ++o)
      csv += "," + (o < r.outputs.size() ? number_text(r.outputs[o]) : std::string());
    // Why a sample did not complete: for a fatal stop its reason and report line.
    csv += "," + (r.outcome == SampleOutcome::completed ? std::string() : csv_cell(r.message));
    csv += "\n";
  }
  return csv;
}

std::string sensitivity_csv(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                            const SweepSummary& summary, const SweepAnalysis& analysis) {
  // No comma is added between rank and kSensitivityColumns, nor before sensitivity_columns below,
  // so both must bring their own and agree in number and order.
  std::string csv = std::string("output,input,prcc,rank") + kSensitivityColumns + "\n";
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    const auto ranking = sensitivity_ranking(summary.prcc[o]);
    // Turns the ranking round, from inputs by rank to ranks by input. A ranking of 2, 0 among
    // three inputs gives ranks 2, 0, 1, where the 0 marks an input without a coefficient, whose
    // cell is left empty.
    std::vector<int> rank_of(plan.file.inputs.size(), 0);
    for (std::size_t r = 0; r < ranking.size(); ++r)
      rank_of[static_cast<std::size_t>(ranking[r])] = static_cast<int>(r) + 1;
    for (std::size_t j = 0; j < plan.file.inputs.size(); ++j) {
      const auto& p = summary.prcc[o][j];
      csv += csv_cell(outputs[o].name) + "," + csv_cell(plan.file.inputs[j].label()) + "," +
             (p ? statistic_text(*p) : std::string()) + "," +
             (p ? std::to_string(rank_of[j]) : std::string()) +
             sensitivity_columns(analysis, o, j) + "\n";
    }
  }
  return csv;
}

}  // namespace

// Without a precision to_chars gives the shortest text that reads back as the same double, at most
// 24 characters, so the buffer suffices and the error code needs no test.
std::string number_text(double value) {
  if (!std::isfinite(value)) return "";
  std::array<char, 32> buf{};
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
  return std::string(buf.data(), end);
}

// A separate overload, because the shortest text depends on the type: 0.1f gives 0.1 here, but
// 0.10000000149011612 once widened to double.
std::string number_text(float value) {
  if (!std::isfinite(value)) return "";
  std::array<char, 32> buf{};
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
  return std::string(buf.data(), end);
}

// Rounds to ten significant digits, so 1.0/3 gives 0.3333333333. This suits derived figures;
// sample values go through number_text, which loses nothing.
std::string statistic_text(double value) {
  if (!std::isfinite(value)) return "";
  std::array<char, 32> buf{};
  const auto end =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 10).ptr;
  return std::string(buf.data(), end);
}

// Orders by magnitude, so a strong negative coefficient ranks with a strong positive one, and
// leaves out inputs without a coefficient. Equal magnitudes keep the order of the inputs: -0.8,
// none, 0.5, 0.8 gives 0, 3, 2.
std::vector<int> sensitivity_ranking(const std::vector<std::optional<double>>& prcc) {
  std::vector<int> order;
  for (std::size_t j = 0; j < prcc.size(); ++j)
    if (prcc[j]) order.push_back(static_cast<int>(j));
  std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
    return std::fabs(*prcc[static_cast<std::size_t>(l)]) >
           std::fabs(*prcc[static_cast<std::size_t>(r)]);
  });
  return order;
}

// Puts each output in exactly one group, together with those whose lists of samples are identical.
// Lists {0,1}, {0}, {0,1} give the groups {0,2} and {1}.
std::vector<std::vector<std::size_t>> same_sample_groups(
    const std::vector<std::vector<int>>& used) {
  std::vector<std::vector<std::size_t>> groups;
  std::vector<bool> done(used.size(), false);
  for (std::size_t o = 0; o < used.size(); ++o) {
    if (done[o]) continue;
    std::vector<std::size_t>& group = groups.emplace_back();
    // Starting at o is enough, since earlier outputs are already in a group, and it makes o the
    // first member of its own.
    for (std::size_t m = o; m < used.size(); ++m)
      if (!done[m] && used[m] == used[o]) {
        group.push_back(m);
        done[m] = true;
      }
  }
  return groups;
}

// Turns the plan's [sample][input] values into one column per input, holding only the given rows
// in the given order. Output columns set against these must be built from the same rows.
std::vector<std::vector<double>> input_columns(const SweepPlan& plan,
                                               const std::vector<int>& rows) {
  std::vector<std::vector<double>> inputs(plan.file.inputs.size());
  for (std::size_t j = 0; j < inputs.size(); ++j)
    for (int i : rows)
      inputs[j].push_back(static_cast<double>(plan.values[static_cast<std::size_t>(i)][j]));
  return inputs;
}

SweepSummary summarise(const SweepPlan& plan, std::size_t output_count,
                       const std::vector<SampleResult>& samples) {
  SweepSummary summary;
  // This list holds every completed sample, including those that the loop below leaves out of an
  // output's statistics.
  for (int i = 0; i < plan.samples(); ++i)
    if (samples[static_cast<std::size_t>(i)].outcome == SampleOutcome::completed)
      summary.completed.push_back(i);
  summary.used.resize(output_count);
  summary.outputs.resize(output_count);
  for (std::size_t o = 0; o < output_count; ++o) {
    OutputSummary& s = summary.outputs[o];
    std::vector<double> y;
    for (int i : summary.completed) {
      // Comes before the test for finite values, so a sample skipped here is not counted in
      // not_finite either.
      if (!represents_distribution(plan.file, i)) continue;
      const double v = samples[static_cast<std::size_t>(i)].outputs[o];
      // A NaN would leave the sort without an order and the ranks without meaning.
      if (!std::isfinite(v)) {
        ++s.not_finite;
        continue;
      }
      summary.used[o].push_back(i);
      y.push_back(v);
    }
    // Counts the values behind the figures, not the completed runs: 100 completed samples that all
    // represent the distribution, 2 of them NaN for this output, give 98 here and 2 in not_finite.
    s.completed = static_cast<int>(y.size());
    s.mean = mean(y);
    s.p05 = percentile(y, 0.05);
    s.p50 = percentile(y, 0.50);
    s.p95 = percentile(y, 0.95);
    s.min = percentile(y, 0.0);
    s.max = percentile(y, 1.0);
  }
  // The coefficients of outputs that rest on the same samples are formed together.
  summary.prcc.assign(output_count, std::vector<std::optional<double>>(plan.file.inputs.size()));
  for (const std::vector<std::size_t>& group : same_sample_groups(summary.used)) {
    // The members of a group have equal lists, so the first one's serves for all, and the input
    // columns are built once per group.
    const std::vector<int>& rows = summary.used[group.front()];
    const std::vector<std::vector<double>> inputs = input_columns(plan, rows);
    std::vector<std::vector<double>> outputs;
    for (std::size_t m : group) {
      outputs.emplace_back();
      for (int i : rows) outputs.back().push_back(samples[static_cast<std::size_t>(i)].outputs[m]);
    }
    const auto prcc = partial_rank_correlations(inputs, outputs);
    // The coefficients come back by place in the group and are stored under the output's own
    // number: for the group {0,2}, prcc[1] belongs to output 2.
    for (std::size_t g = 0; g < group.size(); ++g) summary.prcc[group[g]] = prcc[g];
  }
  return summary;
}

std::vector<std::filesystem::path> write_sweep_results(const SweepPlan& plan,
                                                       const std::vector<OutputDef>& outputs,
                                                       const std::vector<SampleResult>& samples,
                                                       const std::filesystem::path& out) {
  // The summary comes first because analyse takes it as input. Both finish before the directory is
  // made, so an exception in either leaves no output behind.
  const SweepSummary summary = summarise(plan, outputs.size(), samples);
  const SweepAnalysis analysis = analyse(plan, outputs.size(), samples, summary);
  std::filesystem::create_directories(out);
  std::vector<std::filesystem::path> paths = {out / "summary.csv", out / "samples.csv",
                                              out / "sensitivity.csv", out / "sweep.html"};
  // write_text throws at the first failure, and files written before it stay in the directory.
  write_text(paths[0], summary_csv(outputs, summary));
  write_text(paths[1], samples_csv(plan, outputs, samples));
  write_text(paths[2], sensitivity_csv(plan, outputs, summary, analysis));
  write_text(paths[3], sweep_page(plan, outputs, samples, summary, analysis));
  // These names are known only once the analysis is done, so each path is added as its file is
  // written, and the returned list keeps the order of writing.
  for (const auto& [name, text] : analysis_files(plan, outputs, analysis)) {
    paths.push_back(out / name);
    write_text(paths.back(), text);
  }
  if (has_time_series(outputs)) {
    paths.push_back(out / kTimeSeriesName);
    write_text(paths.back(), time_series_csv(outputs, summary));
  }
  return paths;
}

}  // namespace kem::sweep
