/*
 * Renders the report of a finished sweep as one HTML string and leaves writing it to the caller.
 * sweep_page sets the order of the sections, while the helpers above it each turn one part of the
 * plan, summary or analysis into a table, a chart or a sentence. The data are parallel lists: an
 * output's index is the same in outputs, summary and analysis, and an input's index is the same in
 * the plan, the coefficients and the indices. Statistics are computed elsewhere; a missing one
 * arrives as an empty optional or a non-finite number and is shown as a blank or a gap.
 */
#include "sweep/sweep_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/html_page.h"
#include "sweep/sweep_analysis.h"
#include "sweep/sweep_results.h"

namespace kem::sweep {
namespace {

namespace html = app::html;

std::string parameters(const Distribution& d) {
  const auto n = [](double x) { return statistic_text(x); };
  std::string text;
  // What a and b mean depends on the kind: bounds for the uniform and triangular ones, centre and
  // spread for the normal ones, where log_normal gives both in log space. The mode of a triangular
  // distribution is in c, so a = 1, b = 5, c = 2 is listed as 1, 2, 5.
  switch (d.kind) {
    case DistributionKind::uniform:
    case DistributionKind::log_uniform:
      text = "min " + n(d.a) + ", max " + n(d.b);
      break;
    case DistributionKind::normal:
      text = "mean " + n(d.a) + ", sd " + n(d.b);
      break;
    case DistributionKind::log_normal:
      text = "log_mean " + n(d.a) + ", log_sd " + n(d.b);
      break;
    case DistributionKind::triangular:
      text = "min " + n(d.a) + ", mode " + n(d.c) + ", max " + n(d.b);
      break;
  }
  // Truncation bounds are optional and independent of each other, so either may appear alone.
  if (d.lower) text += ", lower " + n(*d.lower);
  if (d.upper) text += ", upper " + n(*d.upper);
  return text;
}

html::TableView inputs_table(const SweepPlan& plan) {
  html::TableView t;
  t.caption = "Sampled inputs";
  t.headers = {"input", "card", "columns", "unit", "distribution", "parameters"};
  for (const SweepInput& input : plan.file.inputs) {
    // The field pointer is followed without a test: an input must be tied to its deck field before
    // the page is made.
    const DeckField& f = *input.field;
    t.rows.push_back({input.label(), card_label(f),
                      std::to_string(f.first_column) + "-" + std::to_string(f.last_column),
                      std::string(f.unit), std::string(distribution_name(input.distribution.kind)),
                      parameters(input.distribution)});
  }
  return t;
}

// A figure that is not finite becomes an empty cell, so the table shows neither "nan" nor "inf".
std::string figure_text(double x) {
  return std::isfinite(x) ? html::scientific(x) : "";
}

// No interval is a normal result for a small sweep, and it is put in words rather than left blank
// as a missing figure is.
std::string interval_text(const std::optional<PercentileInterval>& i) {
  return i ? figure_text(i->low) + " to " + figure_text(i->high) : "too few samples";
}

html::TableView summary_table(const std::vector<OutputDef>& outputs, const SweepSummary& summary,
                              const SweepAnalysis& analysis) {
  html::TableView t;
  t.caption =
      "Outputs over the completed samples (95 % confidence intervals of the percentiles "
      "from order statistics)";
  t.headers = {"output",   "unit",   "samples",  "not finite",      "mean",    "5th percentile",
               "interval", "median", "interval", "95th percentile", "interval"};
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    const OutputSummary& s = summary.outputs[o];
    // The percentiles are taken by position: 0 is the 5th, 1 the median and 2 the 95th. The
    // analysis must deliver them in this order, or an interval would stand beside the wrong
    // figure.
    const auto& p = analysis.outputs[o].percentiles;
    t.rows.push_back({outputs[o].name, outputs[o].unit, std::to_string(s.completed),
                      std::to_string(s.not_finite), figure_text(s.mean), figure_text(s.p05),
                      interval_text(p[0].interval), figure_text(s.p50),
                      interval_text(p[1].interval), figure_text(s.p95),
                      interval_text(p[2].interval)});
  }
  return t;
}

// A peak year holds 0 for a quantity that never rose above zero: not a year.
bool is_year_output(const OutputDef& output) {
  // A table_max_year output is not included: its year is copied from a row of the table, so a 0
  // there is not the mark of a peak that was never set.
  return output.kind == OutputKind::peak_onsite_year || output.kind == OutputKind::peak_local_year;
}

// The band of a time series over its years: the 5th and 95th percentiles and the median
// of each year's value over the samples (members: the series' outputs by year).
html::Chart band_chart(const std::string& series, const std::vector<OutputDef>& outputs,
                       const std::vector<std::size_t>& members, const SweepSummary& summary) {
  html::Chart chart;
  chart.title = series + " over the years";
  chart.x_label = "year";
  // Needs at least one member. The unit of the first serves for the axis, as the members come from
  // one column of one table.
  chart.y_label = outputs[members.front()].unit;
  chart.kind = html::ChartKind::line;
  html::Series low{"5th percentile", {}, {}}, mid{"median", {}, {}},
      high{"95th percentile", {}, {}};
  // A percentile that is not finite becomes an empty point instead of being skipped, which keeps
  // the three lines as long as chart.x and each value at its own year.
  const auto value = [](double x) {
    return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
  };
  for (std::size_t o : members) {
    chart.x.push_back(static_cast<double>(outputs[o].year));
    low.y.push_back(value(summary.outputs[o].p05));
    mid.y.push_back(value(summary.outputs[o].p50));
    high.y.push_back(value(summary.outputs[o].p95));
  }
  chart.series = {std::move(high), std::move(mid), std::move(low)};
  return chart;
}

// The empirical distribution function of an output: the sorted values against the
// share of samples at or below them.
html::Chart distribution_chart(const OutputDef& output, std::vector<double> values) {
  // The values come in by copy, so sorting them leaves the caller's list in sample order, which
  // its scatter charts still need.
  std::sort(values.begin(), values.end());
  html::Chart chart;
  chart.title = output.name;
  chart.x_label = output.unit;
  chart.y_label = "share of samples at or below";
  chart.kind = html::ChartKind::line;
  chart.y_scale = html::AxisScale::linear;
  // The list must not be empty, since both ends are read; sweep_page draws the chart only when
  // there are values to show.
  const double low = values.front();
  const double high = values.back();
  // A logarithmic axis needs a positive minimum and a span of more than a factor of 100: 1 to 100
  // stays linear, 1 to 101 does not, and a single zero among the values keeps it linear.
  if (low > 0.0 && high / low > 100.0) chart.x_scale = html::AxisScale::logarithmic;
  chart.x = values;
  html::Series s{"samples", {}, {}};
  const double n = static_cast<double>(values.size());
  // With four samples the shares are 0.25, 0.5, 0.75 and 1. Equal values give several points at
  // the same x, the highest of which is the true share at or below that value.
  for (std::size_t i = 0; i < values.size(); ++i) s.y.push_back(static_cast<double>(i + 1) / n);
  chart.series.push_back(std::move(s));
  return chart;
}

// One estimate per category with its confidence interval (nullopt: none).
struct IntervalSeries {
  std::string name;
  std::vector<std::optional<double>> estimate;
  // May be shorter than the estimates, or empty when no intervals exist; interval_bars treats the
  // missing entries as having none.
  std::vector<std::optional<Interval>> interval;
};

// Bars of estimates per category, each with the whisker of its interval.
html::Chart interval_bars(std::string title, std::string x_label, std::string y_label,
                          const std::vector<std::string>& categories,
                          const std::vector<IntervalSeries>& series, const std::string& interval) {
  html::Chart chart;
  chart.title = std::move(title);
  chart.x_label = std::move(x_label);
  chart.y_label = std::move(y_label);
  chart.kind = html::ChartKind::bar;
  chart.y_scale = html::AxisScale::linear;
  chart.categories = categories;
  chart.note = "Whiskers: the " + interval + ".";
  for (const IntervalSeries& in : series) {
    html::Series s{in.name, {}, {}};
    // low and high get an entry for each estimate, empty where there is no interval. Without these
    // fillers a later whisker would move to the bar of another input.
    for (std::size_t j = 0; j < in.estimate.size(); ++j) {
      s.y.push_back(in.estimate[j]);
      const bool known = j < in.interval.size() && in.interval[j];
      s.low.push_back(known ? std::optional<double>(in.interval[j]->low) : std::nullopt);
      s.high.push_back(known ? std::optional<double>(in.interval[j]->high) : std::nullopt);
    }
    chart.series.push_back(std::move(s));
  }
  return chart;
}

std::string bootstrap_interval_text(double level) {
  // The level is a fraction, so 0.95 is written as 95 %.
  return statistic_text(level * 100.0) + " % bootstrap interval";
}

// The PRCC and SRRC of the inputs by the size of their partial rank correlations, with
// their bootstrap intervals.
html::Chart ranking_chart(const SweepPlan& plan, const OutputDef& output,
                          const std::vector<std::optional<double>>& prcc,
                          const OutputAnalysis& analysis, double level) {
  std::vector<std::string> categories;
  IntervalSeries p{"PRCC", {}, {}}, r{"SRRC", {}, {}};
  // The regression may have no standardised coefficients. The chart then holds the PRCC bars
  // alone, without an empty second series.
  const bool srrc = !analysis.regression.srrc.empty();
  // The ranking returns input indices. Labels, estimates and intervals are all appended in this
  // one loop, so they share its order, and the SRRC bars follow the PRCC ranking rather than one
  // of their own.
  for (int j : sensitivity_ranking(prcc)) {
    const auto u = static_cast<std::size_t>(j);
    categories.push_back(plan.file.inputs[u].label());
    p.estimate.push_back(prcc[u]);
    // The interval list is either empty as a whole or indexed by input, so it must be tested
    // before it is indexed.
    p.interval.push_back(analysis.intervals.prcc.empty() ? std::nullopt
                                                         : analysis.intervals.prcc[u]);
    if (srrc) {
      r.estimate.push_back(analysis.regression.srrc[u]);
      r.interval.push_back(analysis.intervals.srrc.empty() ? std::nullopt
                                                           : analysis.intervals.srrc[u]);
    }
  }
  std::vector<IntervalSeries> series = {std::move(p)};
  if (srrc) series.push_back(std::move(r));
  return interval_bars("Sensitivity of " + output.name, "input", "rank correlation", categories,
                       series, bootstrap_interval_text(level));
}

// The 5th, 50th and 95th percentiles of an output with their confidence intervals.
html::Chart percentile_chart(const OutputDef& output, const OutputAnalysis& analysis) {
  std::vector<std::string> categories;
  IntervalSeries e{"estimate", {}, {}};
  for (const PercentileEstimate& p : analysis.percentiles) {
    // The comparison is with exactly 0.5, a value a double holds without rounding. The others are
    // named from the fraction, so 0.05 becomes the 5th percentile.
    categories.push_back(p.p == 0.5 ? std::string("median")
                                    : statistic_text(p.p * 100.0) + "th percentile");
    e.estimate.push_back(p.estimate);
    e.interval.push_back(p.interval
                             ? std::optional<Interval>(Interval{p.interval->low, p.interval->high})
                             : std::nullopt);
  }
  html::Chart chart = interval_bars("Percentiles of " + output.name, "percentile", output.unit,
                                    categories, {e}, "95 % confidence interval of each percentile");
  // Replaces the linear scale that interval_bars sets, which suits coefficients and indices, while
  // an output's percentiles can lie far apart.
  chart.y_scale = html::AxisScale::automatic;
  return chart;
}

// The inputs of an output by importance: total index for a variance-based design, mu* for
// Morris, |PRCC| otherwise.
std::vector<int> importance_order(const OutputAnalysis& analysis,
                                  const std::vector<std::optional<double>>& prcc) {
  // Holds one entry per input in input order, empty where there is no estimate, because the
  // ranking returns positions in this list as input indices. The order of the tests matches the
  // choice of chart in sweep_page, so the scatter plots go with the measure shown above them.
  std::vector<std::optional<double>> measure;
  if (analysis.sobol)
    measure = analysis.sobol->total;
  else if (!analysis.morris.empty())
    for (const MorrisEffects& m : analysis.morris) measure.push_back(m.mu_star);
  else
    return sensitivity_ranking(prcc);
  return sensitivity_ranking(measure);
}

// The output against one input over the samples of its statistics (`values` in the order
// of `rows`).
html::Chart scatter_chart(const SweepPlan& plan, const OutputDef& output,
                          const std::vector<int>& rows, const std::vector<double>& values,
                          int input) {
  // Here `input` is an index into the plan's inputs, and `rows` holds 0-based sample numbers,
  // which pick the sampled value out of plan.values.
  const SweepInput& in = plan.file.inputs[static_cast<std::size_t>(input)];
  html::Chart chart;
  chart.title = output.name + " against " + in.label();
  chart.x_label = in.label() + " (" + std::string(in.field->unit) + ")";
  chart.y_label = output.unit;
  chart.kind = html::ChartKind::scatter;
  html::Series s{"samples", {}, {}};
  // Starting the maximum at 0 is enough, because it is used only when the minimum is above 0, and
  // then the first point has already replaced it.
  double low = HUGE_VAL, high = 0.0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const double x = static_cast<double>(
        plan.values[static_cast<std::size_t>(rows[r])][static_cast<std::size_t>(input)]);
    s.x.push_back(x);
    s.y.push_back(values[r]);
    low = std::fmin(low, x);
    high = std::fmax(high, x);
  }
  // The same rule as for the distribution chart, here on the sampled input: values from 0.001 to 1
  // span a factor of 1000 and get a logarithmic axis.
  if (low > 0.0 && high / low > 100.0) chart.x_scale = html::AxisScale::logarithmic;
  chart.series.push_back(std::move(s));
  return chart;
}

// The mean and percentiles over the first n runs against n.
html::Chart convergence_chart(const OutputDef& output, const OutputAnalysis& analysis) {
  html::Chart chart;
  chart.title = "Convergence of " + output.name;
  chart.x_label = "runs";
  chart.y_label = output.unit;
  chart.kind = html::ChartKind::line;
  chart.x_scale = html::AxisScale::logarithmic;
  // The analysis keeps the rows of the different statistics in one list, so each line picks out
  // its own by name. The names must match the ones the analysis writes, or the line stays empty.
  for (const char* statistic : {"p05", "p50", "p95", "mean"}) {
    // The std::string on one side makes these comparisons of text; two const char pointers would
    // be compared by address.
    html::Series s{statistic == std::string("p05")   ? "5th percentile"
                   : statistic == std::string("p50") ? "median"
                   : statistic == std::string("p95") ? "95th percentile"
                                                     : "mean",
                   {},
                   {}};
    for (const ConvergenceRow& r : analysis.convergence)
      if (r.statistic == statistic) {
        s.x.push_back(static_cast<double>(r.runs));
        s.y.push_back(r.estimate);
      }
    chart.series.push_back(std::move(s));
  }
  return chart;
}

// The variance-based indices of the most important inputs against the base samples.
html::Chart sobol_convergence_chart(const SweepPlan& plan, const OutputDef& output,
                                    const OutputAnalysis& analysis, const std::vector<int>& top) {
  html::Chart chart;
  chart.title = "Convergence of the total indices of " + output.name;
  chart.x_label = "base samples";
  chart.y_label = "total index";
  chart.kind = html::ChartKind::line;
  chart.y_scale = html::AxisScale::linear;
  chart.x_scale = html::AxisScale::logarithmic;
  for (int j : top) {
    // The name is both the legend of the line and the key its rows are found by, so its spelling
    // "ST(label)" must agree with the one in the analysis.
    const std::string name = "ST(" + plan.file.inputs[static_cast<std::size_t>(j)].label() + ")";
    html::Series s{name, {}, {}};
    for (const ConvergenceRow& r : analysis.sobol_convergence)
      if (r.statistic == name) {
        s.x.push_back(static_cast<double>(r.runs));
        s.y.push_back(r.estimate);
      }
    chart.series.push_back(std::move(s));
  }
  return chart;
}

// Morris: mu* against sigma, one point per input.
html::Chart morris_chart(const SweepPlan& plan, const OutputDef& output,
                         const OutputAnalysis& analysis) {
  html::Chart chart;
  chart.title = "Elementary effects on " + output.name;
  chart.x_label = "mu* (" + output.unit + " per unit of scaled range)";
  chart.y_label = "sigma";
  chart.kind = html::ChartKind::scatter;
  chart.y_scale = html::AxisScale::linear;
  for (std::size_t j = 0; j < analysis.morris.size(); ++j) {
    const MorrisEffects& m = analysis.morris[j];
    // An input without both measures has no place in the plane and is left out. Each of the others
    // is a series of its own, so that the single point carries the input's label.
    if (!m.mu_star || !m.sigma) continue;
    chart.series.push_back({plan.file.inputs[j].label(), {*m.sigma}, {*m.mu_star}});
  }
  return chart;
}

html::TableView failures_table(const SweepPlan& plan, const std::vector<SampleResult>& samples) {
  html::TableView t;
  t.caption = "Samples that did not complete";
  t.headers = {"sample", "outcome", "message"};
  for (int i = 0; i < plan.samples(); ++i) {
    // The results must be in sample order with one for each run of the plan. Indices start at 0
    // and the table counts from 1, so samples[0] is shown as sample 1.
    const SampleResult& r = samples[static_cast<std::size_t>(i)];
    if (r.outcome == SampleOutcome::completed) continue;
    t.rows.push_back({std::to_string(i + 1), std::string(outcome_name(r.outcome)), r.message});
  }
  return t;
}

// How many samples ended each way, and for what reason.
html::TableView outcome_table(const std::vector<SampleResult>& samples) {
  // A plain list searched from the front keeps the outcomes in the order they first occur, which a
  // map would not.
  std::vector<std::pair<std::string, int>> counts;  // "outcome: reason" in order of first use
  for (const SampleResult& r : samples) {
    std::string key = std::string(outcome_name(r.outcome));
    if (r.outcome != SampleOutcome::completed) {
      // The reason without where it stands in the sample's report.
      std::string reason = r.message.substr(0, r.message.find(" (KEM.OUT line"));
      key += "\t" + reason;
    }
    auto it =
        std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == key; });
    if (it == counts.end())
      counts.emplace_back(key, 1);
    else
      ++it->second;
  }
  html::TableView t;
  t.caption = "Outcomes of the samples";
  t.headers = {"outcome", "reason", "samples"};
  for (const auto& [key, n] : counts) {
    // Splits the key at its first tab, so a reason with tabs of its own stays whole. Completed
    // samples have no tab in their key and get an empty reason.
    const auto tab = key.find('\t');
    t.rows.push_back({key.substr(0, tab), tab == std::string::npos ? "" : key.substr(tab + 1),
                      std::to_string(n)});
  }
  return t;
}

html::TableView correlation_table(const SweepPlan& plan, const SweepAnalysis& analysis) {
  html::TableView t;
  t.caption = "Rank correlations of the inputs: target and achieved over the samples";
  t.headers = {"input", "input", "target", "achieved"};
  const auto& in = plan.file.inputs;
  // Each pair is listed once and the diagonal is left out: three inputs give three rows, 1-2, 1-3
  // and 2-3.
  for (std::size_t i = 0; i < in.size(); ++i)
    for (std::size_t j = i + 1; j < in.size(); ++j)
      t.rows.push_back({in[i].label(), in[j].label(), statistic_text(analysis.target(i, j)),
                        statistic_text(analysis.achieved(i, j))});
  return t;
}

// How each output's section reads, by the design.
std::string method_text(const SweepPlan& plan, const SweepAnalysis& analysis) {
  const std::string pct = statistic_text(analysis.level * 100.0) + " %";
  const std::string boot =
      analysis.bootstrap > 0
          ? pct + " bootstrap interval over " + std::to_string(analysis.bootstrap) + " resamples"
          : "no bootstrap interval (bootstrap = 0)";
  // The number of scatter plots named here has to agree with the cut to three inputs in
  // sweep_page.
  const std::string scatter =
      " Scatter plots: the output against its three most important inputs. Convergence: "
      "the mean and the percentiles over the first 50, 100, 200, ... runs.";
  // The Latin hypercube case leaves the switch for the return below it, so the function also ends
  // in a return for that method.
  switch (plan.file.analysis.method) {
    case AnalysisMethod::sobol:
      return "Each output: its distribution over the runs of the base matrices; the "
             "first-order and total variance-based indices (Jansen's estimators) of each "
             "input, each bar between the ends of its " +
             boot + "." + scatter;
    case AnalysisMethod::morris:
      return "Each output: its distribution over the runs of the Morris grid; the elementary "
             "effects of each input as mu* (importance) against sigma (non-linearity and "
             "interactions), per unit of the input's scaled range." +
             scatter;
    case AnalysisMethod::lhs:
      break;
  }
  // By the formula in this text, 100 samples of 5 inputs leave 100 - 2 - 4 = 94 degrees of
  // freedom.
  return "Each output: its distribution over the samples; the partial rank correlation "
         "coefficient (PRCC) of each input, largest magnitude first, each bar between the ends "
         "of its " +
         boot +
         " (sensitivity.csv adds the two-sided p-value of Student's t on n - 2 - (k - 1) "
         "degrees of freedom for n samples and k inputs, and the standardised rank regression "
         "coefficients)." +
         scatter;
}

std::string design_text(const SweepPlan& plan) {
  const SweepFile& f = plan.file;
  const std::string k = std::to_string(plan.inputs());
  // f.samples is the number asked for in the sweep file and plan.samples() the number of model
  // runs. They differ for the variance-based design: with 3 inputs, two base matrices and three
  // mixed ones make 5 runs for each base sample.
  switch (f.analysis.method) {
    case AnalysisMethod::sobol:
      return std::to_string(f.samples) + " base samples of " + k +
             " inputs in the variance-based design (" + std::to_string(plan.samples()) +
             " runs: the base matrices A and B and one mixed matrix per input)";
    case AnalysisMethod::morris:
      return std::to_string(f.samples) + " Morris trajectories of " + k + " inputs on " +
             std::to_string(f.analysis.levels) + " levels (" + std::to_string(plan.samples()) +
             " runs)";
    case AnalysisMethod::lhs:
      break;
  }
  return std::to_string(f.samples) + " Latin hypercube samples of " + k + " inputs" +
         (f.correlations.empty()
              ? std::string()
              : ", rearranged by the Iman-Conover method to " +
                    std::to_string(f.correlations.size()) + " target rank correlations");
}

}  // namespace

std::string sweep_page(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                       const std::vector<SampleResult>& samples, const SweepSummary& summary,
                       const SweepAnalysis& analysis) {
  html::Page page("Sweep " + plan.file.display_name);
  page.add_paragraph("Base deck " + plan.file.base.display_name + "; " + design_text(plan) +
                     ", seed " + std::to_string(plan.file.seed) + ".");
  // Relies on sweep_outputs putting the grand total first; another output in that place would
  // appear under the grand total's labels.
  const OutputSummary& total = summary.outputs.front();
  // The key figures show a dash for a missing number, where figure_text would leave an empty box.
  const auto figure = [](double x) { return std::isfinite(x) ? html::scientific(x) : "-"; };
  const int stopped =
      static_cast<int>(std::count_if(samples.begin(), samples.end(), [](const SampleResult& r) {
        return r.outcome == SampleOutcome::fatal_stop;
      }));
  // Failures are what remains: of 100 samples with 95 completed and 3 stopped, 2 failed. A new
  // kind of outcome would be counted here without further change.
  const int failed = plan.samples() - static_cast<int>(summary.completed.size()) - stopped;
  page.add_key_figures({
      {"samples completed",
       std::to_string(summary.completed.size()) + " of " + std::to_string(plan.samples()), ""},
      {"stopped by the model", std::to_string(stopped), "fatal stops"},
      {"failed", std::to_string(failed), "input errors and other failures"},
      {"grand total, mean", figure(total.mean), outputs.front().unit},
      {"grand total, median", figure(total.p50), outputs.front().unit},
      {"grand total, 95th percentile", figure(total.p95),
       outputs.front().unit + "; 95 % interval " +
           interval_text(analysis.outputs.front().percentiles[2].interval)},
  });
  page.add_heading("Inputs");
  page.add_table(inputs_table(plan));
  for (const std::string& warning : plan.file.warnings) page.add_paragraph("Warning: " + warning);
  if (analysis.correlated) page.add_table(correlation_table(plan, analysis));
  page.add_heading("Outputs");
  page.add_table(summary_table(outputs, summary, analysis));
  if (plan.file.analysis.method == AnalysisMethod::morris)
    page.add_paragraph(
        "The runs of a Morris design lie on a grid of levels: the figures above "
        "describe the design's points, not the inputs' distributions.");
  // When every sample completed, the section is left out altogether, heading included. Otherwise
  // the counts by reason come before the list of single samples.
  if (summary.completed.size() < static_cast<std::size_t>(plan.samples())) {
    page.add_heading("Samples that stopped or failed");
    page.add_paragraph(
        "They are left out of every statistic. A fatal stop is the model's own "
        "refusal of the sample's deck (a value outside the field's domain, for "
        "example); its report in the sample's directory gives the line.");
    page.add_table(outcome_table(samples));
    page.add_table(failures_table(plan, samples));
  }

  // Time series: one band each, in place of a section per year.
  std::vector<std::pair<std::string, std::vector<std::size_t>>> series;
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    if (outputs[o].series.empty()) continue;
    auto it = std::find_if(series.begin(), series.end(),
                           [&](const auto& s) { return s.first == outputs[o].series; });
    if (it == series.end())
      series.push_back({outputs[o].series, {o}});
    else
      it->second.push_back(o);
  }
  if (!series.empty()) {
    page.add_heading("Bands over time");
    page.add_paragraph(
        "The median and the band from the 5th to the 95th percentile of each "
        "series over the report years, over the completed samples whose value "
        "is finite (timeseries.csv gives the figures).");
    for (const auto& [name, members] : series)
      page.add_chart(band_chart(name, outputs, members, summary));
  }

  page.add_paragraph(method_text(plan, analysis));
  std::vector<std::string> constant;
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    // The years of a series have been drawn as one band above and get no section of their own.
    if (!outputs[o].series.empty()) continue;
    // Lists the samples that count for this output's statistics. rows and values are parallel from
    // here on: values[r] is the output of sample rows[r].
    const std::vector<int>& rows = summary.used[o];
    std::vector<double> values;
    for (int i : rows) values.push_back(samples[static_cast<std::size_t>(i)].outputs[o]);
    // An output without a usable value gets no section, and it is not called constant either; its
    // row in the summary table remains. The test also makes values.front() below valid.
    if (values.empty()) continue;
    // Ranks, correlations and distributions say nothing about a value that does not vary, so such
    // outputs are only named at the end. A single sample counts as constant, and so does a peak
    // year that is 0 in every sample.
    if (std::all_of(values.begin(), values.end(), [&](double v) { return v == values.front(); })) {
      constant.push_back(outputs[o].name);
      continue;
    }
    const OutputAnalysis& a = analysis.outputs[o];
    page.add_heading(outputs[o].name + " (" + outputs[o].unit + ")");
    std::string text = outputs[o].meaning + ".";
    if (summary.outputs[o].not_finite > 0)
      text += " " + std::to_string(summary.outputs[o].not_finite) +
              " completed samples gave a value that is not a finite number and are left out.";
    // A copy, because dropping the zeros from values itself would break its pairing with rows,
    // which the scatter charts need.
    std::vector<double> shown = values;
    if (is_year_output(outputs[o])) {
      std::erase(shown, 0.0);
      text += " Reached in " + std::to_string(shown.size()) + " of " +
              std::to_string(values.size()) +
              " samples; the chart of its distribution shows those only (year 0 stands for "
              "never above zero).";
    }
    // The rank regression is quoted only when neither variance-based indices nor Morris effects
    // are present, as the text then goes with the ranking chart below.
    if (a.regression.r2 && !a.sobol && a.morris.empty()) {
      char r2[16];
      // Three decimals, so 0.8734 reads 0.873. snprintf is given the size of the buffer and cannot
      // write past it.
      std::snprintf(r2, sizeof r2, "%.3f", *a.regression.r2);
      text += std::string(" The ranks of the inputs explain R\u00b2 = ") + r2 +
              " of the variance of its ranks (rank regression).";
    }
    page.add_paragraph(text);
    if (!shown.empty()) page.add_chart(distribution_chart(outputs[o], shown));
    if (!a.percentiles.empty()) page.add_chart(percentile_chart(outputs[o], a));
    std::vector<int> top = importance_order(a, summary.prcc[o]);
    // With three inputs or fewer they are all kept; resizing without the test would add entries of
    // 0 and so repeat the first input.
    if (top.size() > 3) top.resize(3);
    // One kind of chart for each design, tested in the same order as in importance_order:
    // variance-based indices, then Morris effects, then rank correlations.
    if (a.sobol) {
      std::vector<std::string> names;
      // The labels stay in the order of the sweep file, because the index lists are stored by
      // input. Unlike in the ranking chart, the bars are not sorted by size.
      for (const SweepInput& in : plan.file.inputs) names.push_back(in.label());
      page.add_chart(interval_bars("First-order indices of " + outputs[o].name, "input",
                                   "first-order index", names,
                                   {{"S1", a.sobol->first, a.sobol->first_interval}},
                                   bootstrap_interval_text(analysis.level)));
      page.add_chart(interval_bars("Total indices of " + outputs[o].name, "input", "total index",
                                   names, {{"ST", a.sobol->total, a.sobol->total_interval}},
                                   bootstrap_interval_text(analysis.level)));
    } else if (!a.morris.empty()) {
      page.add_chart(morris_chart(plan, outputs[o], a));
    } else {
      page.add_chart(ranking_chart(plan, outputs[o], summary.prcc[o], a, analysis.level));
    }
    // A year output's samples that never reached it stand at no year.
    std::vector<int> scatter_rows;
    std::vector<double> scatter_values;
    // Sample number and value are dropped together, so the two lists stay parallel. A zero is
    // dropped only for a peak year; for other outputs it is a result like any other.
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (!is_year_output(outputs[o]) || values[r] != 0.0) {
        scatter_rows.push_back(rows[r]);
        scatter_values.push_back(values[r]);
      }
    if (!scatter_rows.empty())
      for (int j : top)
        page.add_chart(scatter_chart(plan, outputs[o], scatter_rows, scatter_values, j));
    // Drawn for every design, while the convergence of the total indices is added only for the
    // variance-based one, and there for the same inputs as the scatter plots.
    page.add_chart(convergence_chart(outputs[o], a));
    if (a.sobol && !top.empty()) page.add_chart(sobol_convergence_chart(plan, outputs[o], a, top));
  }
  // These outputs were set aside in the loop above; listing them tells the reader why they have no
  // section.
  if (!constant.empty()) {
    std::string list;
    for (const std::string& name : constant) list += (list.empty() ? "" : ", ") + name;
    page.add_heading("Outputs without variation");
    page.add_paragraph("The same value in every completed sample: " + list + ".");
  }
  return page.render();
}

}  // namespace kem::sweep
