/*
 * Adds the report section that splits the collective fatal cancer rate by nuclide and by pathway.
 * The rows of the effects table are first summed into yearly series and a breakdown at the peak
 * year; the key figures, two stacked charts and the closing table all draw on those sums. The
 * ranking of nuclides at the peak sets the order of the nuclide chart and the table. Without the
 * table or its rows nothing is added, and a peak of 0 gives a sentence in place of the charts.
 */
#include "report/effects_section.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "results/effects_table.h"

namespace kem::app {
namespace {

// Nuclides drawn one by one at most; the rest share one band.
constexpr std::size_t kBands = 7;
// A run longer than this starts with a logarithmic time axis, as the page's other charts
// over time do.
constexpr int kLogTimeYears = 1000;

// Keys as the effects table spells them. The labels below and the column headers of the peak table
// must keep the same order.
const char* const kPathways[] = {"ingestion", "inhalation", "air_immersion", "ground_surface"};
const char* const kPathwayLabels[] = {"ingestion", "inhalation", "air immersion", "ground surface"};

// The fatal cancer rate of every report year by nuclide and by pathway.
struct YearlyEffects {
  // Report years in order of first appearance; every series below has one value per entry here.
  std::vector<double> years;
  std::vector<std::string> nuclides;                             // in deck order
  std::map<std::string, std::vector<double>> nuclide;            // deaths/yr, by year
  std::map<std::string, std::vector<double>> pathway;            // deaths/yr, by year
  std::map<std::string, std::map<std::string, double>> at_peak;  // [nuclide][pathway]
  std::vector<double> total;
  std::size_t peak = 0;  // index of the first year of the highest total
};

// Reads the rows three times: to collect the years and nuclides, to sum the rates, and to split
// the peak year, which is known only after the sums. The caller makes sure that there are rows.
YearlyEffects yearly_effects(const Table& t) {
  YearlyEffects e;
  std::map<double, std::size_t> index;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const double year = t.number(r, "year");
    if (!index.contains(year)) {
      index[year] = e.years.size();
      e.years.push_back(year);
    }
    const std::string name = t.text(r, "nuclide");
    if (std::find(e.nuclides.begin(), e.nuclides.end(), name) == e.nuclides.end())
      e.nuclides.push_back(name);
  }
  const std::size_t n = e.years.size();
  e.total.assign(n, 0.0);
  for (const std::string& name : e.nuclides) e.nuclide[name].assign(n, 0.0);
  // Only these pathways get a full-length series, so the summing loop relies on each row naming
  // one of them.
  for (const char* p : kPathways) e.pathway[p].assign(n, 0.0);
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const std::size_t y = index[t.number(r, "year")];
    const double fatal = t.number(r, "fatal_cancer");
    e.nuclide[t.text(r, "nuclide")][y] += fatal;
    e.pathway[t.text(r, "pathway")][y] += fatal;
    e.total[y] += fatal;
  }
  // The strict comparison keeps the earliest year when several share the highest total.
  for (std::size_t y = 1; y < n; ++y)
    if (e.total[y] > e.total[e.peak]) e.peak = y;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    if (index[t.number(r, "year")] != e.peak) continue;
    e.at_peak[t.text(r, "nuclide")][t.text(r, "pathway")] += t.number(r, "fatal_cancer");
  }
  return e;
}

// Curves that add one part at a time to those below it: the top curve is the total.
html::Chart stacked_chart(const YearlyEffects& e, const ResultsTables& results,
                          const std::string& title,
                          const std::vector<std::pair<std::string, std::vector<double>>>& parts) {
  html::Chart chart;
  chart.title = title;
  chart.x_label = "year";
  chart.y_label = "deaths/yr";
  chart.x = e.years;
  chart.time_axis = true;
  if (results.run().simulation_years > kLogTimeYears) chart.x_scale = html::AxisScale::logarithmic;
  // A stack is read by the heights between its curves: a linear axis.
  chart.y_scale = html::AxisScale::linear;
  // Holds the sum of the parts so far in each year. Parts of 2, 3 and 1 give curves at 2, 5 and 6,
  // so the order of the parts is the order of the bands from the bottom up. Each part needs a
  // value for every year.
  std::vector<double> running(e.years.size(), 0.0);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    html::Series s;
    s.label = (i == 0 ? "" : "+ ") + parts[i].first;
    for (std::size_t y = 0; y < running.size(); ++y) {
      running[y] += parts[i].second[y];
      s.y.emplace_back(running[y]);
    }
    // Marks the last curve, which is the total of all parts.
    s.on_top = i + 1 == parts.size();
    chart.series.push_back(std::move(s));
  }
  chart.note =
      "Each curve adds the part it names to the curves below it; the band between two curves is "
      "that part, the top curve the total of all nuclides and pathways.";
  if (chart.x.size() < html::kFewPoints) chart.note += " The points are the report years.";
  return chart;
}

// A whole of 0 or less gives 0.0 % and avoids the division.
std::string percent(double part, double whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", whole > 0.0 ? part / whole * 100.0 : 0.0);
  return text;
}

}  // namespace

void add_effects_section(html::Page& page, const ResultsTables& results) {
  const Table* table = results.find(kEffectsTableName);
  if (table == nullptr || table->rows.empty()) return;
  const YearlyEffects e = yearly_effects(*table);
  page.add_heading("Fatal cancer rate by nuclide and pathway");

  // The nuclides by their share of the peak, largest at the bottom of the stack.
  std::vector<std::string> order = e.nuclides;
  // Stable, so that nuclides with equal rates at the peak keep their deck order.
  std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
    return e.nuclide.at(a)[e.peak] > e.nuclide.at(b)[e.peak];
  });
  const double peak = e.total[e.peak];
  const auto peak_year = static_cast<int>(e.years[e.peak]);
  // The heading is already on the page, so this sentence completes the section. Past this point
  // the shares have a positive divisor.
  if (!(peak > 0.0)) {
    page.add_paragraph(
        "The collective fatal cancer rate is 0 in every report year: no nuclide reaches a "
        "person by any pathway.");
    return;
  }
  std::string pathway_lead;
  // Starts below any rate of 0 or more so that the first pathway is taken; on a tie the earlier
  // one stays.
  double pathway_most = -1.0;
  for (std::size_t p = 0; p < 4; ++p) {
    const double v = e.pathway.at(kPathways[p])[e.peak];
    if (v > pathway_most) {
      pathway_most = v;
      pathway_lead = kPathwayLabels[p];
    }
  }
  page.add_key_figures({
      {"Peak collective fatal cancer rate", html::scientific(peak),
       "deaths/yr, report year " + std::to_string(peak_year)},
      {"Largest nuclide at the peak", order.front(),
       percent(e.nuclide.at(order.front())[e.peak], peak) + " of the peak"},
      {"Largest pathway at the peak", pathway_lead, percent(pathway_most, peak) + " of the peak"},
  });
  page.add_paragraph(
      "The health effects of each report year by nuclide and pathway as the model forms them "
      "(KEM.EFFECTS.csv; radon is credited to the nuclide it comes from). Summed over the "
      "nuclides they give the pathway risk summary of the report.");

  std::vector<std::pair<std::string, std::vector<double>>> by_nuclide;
  std::vector<double> others(e.years.size(), 0.0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::vector<double>& v = e.nuclide.at(order[i]);
    // Up to 8 nuclides are drawn singly, since a shared band for one nuclide would save nothing.
    // With 9, the first 7 are drawn and the last 2 are summed into "2 other nuclides".
    if (i < kBands || order.size() == kBands + 1) {
      by_nuclide.emplace_back(order[i], v);
    } else {
      for (std::size_t y = 0; y < v.size(); ++y) others[y] += v[y];
    }
  }
  if (order.size() > kBands + 1)
    by_nuclide.emplace_back(std::to_string(order.size() - kBands) + " other nuclides", others);
  page.add_chart(
      stacked_chart(e, results, "Collective fatal cancer rate stacked by nuclide", by_nuclide));

  // Pathways keep their fixed order and are not ranked, unlike the nuclides. The top curve is the
  // same total as in the chart above, apart from rounding.
  std::vector<std::pair<std::string, std::vector<double>>> by_pathway;
  for (std::size_t p = 0; p < 4; ++p)
    by_pathway.emplace_back(kPathwayLabels[p], e.pathway.at(kPathways[p]));
  page.add_chart(
      stacked_chart(e, results, "Collective fatal cancer rate stacked by pathway", by_pathway));

  html::TableView at_peak;
  at_peak.caption = "Fatal cancer rate at the peak (report year " + std::to_string(peak_year) +
                    ") by nuclide and pathway";
  at_peak.headers = {"nuclide",        "ingestion",    "inhalation",       "air immersion",
                     "ground surface", "all pathways", "share of the peak"};
  at_peak.units = {"", "deaths/yr", "deaths/yr", "deaths/yr", "deaths/yr", "deaths/yr", ""};
  // Lists every nuclide, including those the chart puts into the shared band.
  for (const std::string& name : order) {
    std::vector<std::string> row = {name};
    const auto found = e.at_peak.find(name);
    for (const char* p : kPathways) {
      double v = 0.0;
      // A nuclide without a row for this pathway in the peak year shows 0. Looking it up first
      // matters because `at` would throw on a missing key.
      if (found != e.at_peak.end() && found->second.contains(p)) v = found->second.at(p);
      row.push_back(html::scientific(v));
    }
    // The sum over the pathways, already formed in the nuclide's yearly series.
    row.push_back(html::scientific(e.nuclide.at(name)[e.peak]));
    row.push_back(percent(e.nuclide.at(name)[e.peak], peak));
    at_peak.rows.push_back(std::move(row));
  }
  page.add_table(at_peak);
}

}  // namespace kem::app
