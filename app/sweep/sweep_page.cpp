#include "sweep/sweep_page.h"

#include <algorithm>
#include <cmath>

#include "report/html_page.h"
#include "sweep/sweep_results.h"

namespace kem::sweep {
namespace {

namespace html = app::html;

std::string parameters(const Distribution& d) {
  const auto n = [](double x) { return statistic_text(x); };
  std::string text;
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
  if (d.lower) text += ", lower " + n(*d.lower);
  if (d.upper) text += ", upper " + n(*d.upper);
  return text;
}

html::TableView inputs_table(const SweepPlan& plan) {
  html::TableView t;
  t.caption = "Sampled inputs";
  t.headers = {"input", "card", "columns", "unit", "distribution", "parameters"};
  for (const SweepInput& input : plan.file.inputs) {
    const DeckField& f = *input.field;
    t.rows.push_back({input.label(), card_label(f),
                      std::to_string(f.first_column) + "-" + std::to_string(f.last_column),
                      std::string(f.unit), std::string(distribution_name(input.distribution.kind)),
                      parameters(input.distribution)});
  }
  return t;
}

html::TableView summary_table(const std::vector<OutputDef>& outputs, const SweepSummary& summary) {
  html::TableView t;
  t.caption = "Outputs over the completed samples";
  t.headers = {"output", "unit", "samples", "mean", "5th percentile", "median", "95th percentile"};
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    const OutputSummary& s = summary.outputs[o];
    const auto n = [](double x) { return std::isfinite(x) ? html::scientific(x) : ""; };
    t.rows.push_back({outputs[o].name, outputs[o].unit, std::to_string(s.completed), n(s.mean),
                      n(s.p05), n(s.p50), n(s.p95)});
  }
  return t;
}

// The empirical distribution function of an output: the sorted values against the
// share of samples at or below them.
html::Chart distribution_chart(const OutputDef& output, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  html::Chart chart;
  chart.title = output.name;
  chart.x_label = output.unit;
  chart.y_label = "share of samples at or below";
  chart.kind = html::ChartKind::line;
  chart.y_scale = html::AxisScale::linear;
  const double low = values.front();
  const double high = values.back();
  if (low > 0.0 && high / low > 100.0) chart.x_scale = html::AxisScale::logarithmic;
  chart.x = values;
  html::Series s{"samples", {}, {}};
  const double n = static_cast<double>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) s.y.push_back(static_cast<double>(i + 1) / n);
  chart.series.push_back(std::move(s));
  return chart;
}

html::Chart ranking_chart(const SweepPlan& plan, const OutputDef& output,
                          const std::vector<std::optional<double>>& prcc) {
  html::Chart chart;
  chart.title = "Sensitivity of " + output.name;
  chart.x_label = "input, by the size of its coefficient";
  chart.y_label = "partial rank correlation";
  chart.kind = html::ChartKind::bar;
  chart.y_scale = html::AxisScale::linear;
  html::Series s{"PRCC", {}, {}};
  for (int j : sensitivity_ranking(prcc)) {
    chart.categories.push_back(plan.file.inputs[static_cast<std::size_t>(j)].label());
    s.y.push_back(prcc[static_cast<std::size_t>(j)]);
  }
  chart.series.push_back(std::move(s));
  return chart;
}

html::TableView failures_table(const SweepPlan& plan, const std::vector<SampleResult>& samples) {
  html::TableView t;
  t.caption = "Samples that did not complete";
  t.headers = {"sample", "outcome", "message"};
  for (int i = 0; i < plan.samples(); ++i) {
    const SampleResult& r = samples[static_cast<std::size_t>(i)];
    if (r.outcome == SampleOutcome::completed) continue;
    t.rows.push_back({std::to_string(i + 1), std::string(outcome_name(r.outcome)), r.message});
  }
  return t;
}

}  // namespace

std::string sweep_page(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                       const std::vector<SampleResult>& samples, const SweepSummary& summary) {
  html::Page page("Sweep " + plan.file.display_name);
  page.add_paragraph("Base deck " + plan.file.base.display_name + "; " +
                     std::to_string(plan.samples()) + " Latin hypercube samples of " +
                     std::to_string(plan.inputs()) + " inputs, seed " +
                     std::to_string(plan.file.seed) + ".");
  const OutputSummary& total = summary.outputs.front();
  const auto figure = [](double x) { return std::isfinite(x) ? html::scientific(x) : "-"; };
  page.add_key_figures({
      {"samples completed",
       std::to_string(summary.completed.size()) + " of " + std::to_string(plan.samples()), ""},
      {"grand total, mean", figure(total.mean), outputs.front().unit},
      {"grand total, median", figure(total.p50), outputs.front().unit},
      {"grand total, 95th percentile", figure(total.p95), outputs.front().unit},
  });
  page.add_heading("Inputs");
  page.add_table(inputs_table(plan));
  page.add_heading("Outputs");
  page.add_table(summary_table(outputs, summary));
  if (summary.completed.size() < static_cast<std::size_t>(plan.samples()))
    page.add_table(failures_table(plan, samples));

  std::vector<std::string> constant;
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    std::vector<double> values;
    for (int i : summary.completed)
      values.push_back(samples[static_cast<std::size_t>(i)].outputs[o]);
    if (values.empty()) continue;
    if (std::all_of(values.begin(), values.end(), [&](double v) { return v == values.front(); })) {
      constant.push_back(outputs[o].name);
      continue;
    }
    page.add_heading(outputs[o].name + " (" + outputs[o].unit + ")");
    page.add_paragraph(outputs[o].meaning +
                       ". Bars: partial rank correlation coefficients of "
                       "the output with each input, largest magnitude first; inputs without a "
                       "defined coefficient are left out.");
    page.add_chart(distribution_chart(outputs[o], std::move(values)));
    page.add_chart(ranking_chart(plan, outputs[o], summary.prcc[o]));
  }
  if (!constant.empty()) {
    std::string list;
    for (const std::string& name : constant) list += (list.empty() ? "" : ", ") + name;
    page.add_heading("Outputs without variation");
    page.add_paragraph("The same value in every completed sample: " + list + ".");
  }
  return page.render();
}

}  // namespace kem::sweep
