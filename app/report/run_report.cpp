#include "report/run_report.h"

#include <cstdio>
#include <map>

#include "cli/tool_error.h"
#include "records/new_file.h"

namespace kem::app {
namespace {

std::string figure(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4E", value);
  return buffer;
}

std::string plain(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// One series per nuclide of a table by report year and nuclide.
html::Chart year_chart(const ResultsTables& results, const std::string& table_name,
                       const std::string& column, const std::string& title) {
  const Table& t = results.table(table_name);
  html::Chart chart;
  chart.title = title;
  chart.x_label = "year";
  int c = t.column_index(column);
  chart.y_label = c >= 0 ? t.columns[static_cast<std::size_t>(c)].unit : "";
  for (int y : results.run().report_years()) chart.x.push_back(y);
  std::map<std::string, std::map<double, double>> values;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    values[t.text(r, "nuclide")][t.number(r, "year")] = t.number(r, column);
  }
  for (const std::string& nuclide : results.run().reported_slots()) {
    html::Series s{nuclide, {}, {}};
    for (double x : chart.x) {
      auto it = values[nuclide].find(x);
      s.y.push_back(it == values[nuclide].end() ? std::nullopt : std::optional<double>(it->second));
    }
    chart.series.push_back(std::move(s));
  }
  return chart;
}

html::Chart pathway_chart(const ResultsTables& results) {
  const Table& t = results.table("pathway_risk");
  html::Chart chart;
  chart.title = "Collective fatal cancer rate by pathway";
  chart.x_label = "year";
  chart.y_label = "deaths/yr";
  for (std::size_t r = 0; r < t.rows.size(); ++r) chart.x.push_back(t.number(r, "year"));
  const std::pair<const char*, const char*> pathways[] = {
      {"fatal_ingestion", "ingestion"},         {"fatal_inhalation", "inhalation"},
      {"fatal_air_immersion", "air immersion"}, {"fatal_ground_surface", "ground surface"},
      {"fatal_total", "all pathways"},
  };
  for (const auto& [column, label] : pathways) {
    html::Series s{label, {}, {}};
    for (std::size_t r = 0; r < t.rows.size(); ++r) s.y.push_back(t.number(r, column));
    chart.series.push_back(std::move(s));
  }
  return chart;
}

std::vector<html::KeyFigure> key_figures(const ResultsTables& results) {
  const RunInfo& run = results.run();
  std::vector<int> years = run.report_years();
  std::vector<std::string> year_texts;
  for (int y : years) year_texts.push_back(std::to_string(y));
  std::vector<html::KeyFigure> figures = {
      {"Simulated years", std::to_string(run.simulation_years), ""},
      {"Nuclides", std::to_string(run.nuclide_count()),
       joined(run.nuclides) + (run.radon_group ? "; with radon (RN-222)" : "")},
      {"Report years", std::to_string(years.size()), joined(year_texts)},
      {"Contaminated area", plain(run.contaminated_area), "m^2"},
      {"Populations", plain(run.onsite_population) + " / " + plain(run.local_population),
       "persons onsite / local"},
      {"Collective fatal cancer rate", figure(results.total_fatal_cancer_rate()),
       "deaths/yr, all pathways, over the run"},
      {"Population health effects", figure(results.population_health_effects()),
       "over " + std::to_string(run.population_effect_years) + " years"},
      {"Residual health effects", figure(results.residual_health_effects()),
       "from the release in 10000 years"},
      {"Grand total health effects", figure(results.grand_total_health_effects()),
       "with daughter in-growth"},
  };
  // The highest onsite well concentration of any nuclide.
  const Table& onsite = results.table("concentrations_onsite");
  int best = -1;
  for (std::size_t r = 0; r < onsite.rows.size(); ++r) {
    if (best < 0 || onsite.number(r, "well_maximum") >
                        onsite.number(static_cast<std::size_t>(best), "well_maximum")) {
      best = static_cast<int>(r);
    }
  }
  if (best >= 0) {
    std::string nuclide = onsite.text(static_cast<std::size_t>(best), "nuclide");
    PeakValue peak = results.peak_onsite_well(nuclide);
    figures.push_back(
        {"Peak onsite well water", figure(peak.value),
         "Bq/m^3, " + nuclide + (peak.year > 0 ? ", year " + std::to_string(peak.year) : "")});
  }
  return figures;
}

}  // namespace

html::Page build_run_report(const ResultsTables& results) {
  const RunInfo& run = results.run();
  html::Page page("KEM run report: " +
                  (run.title.empty() ? std::string("untitled run") : run.title));
  if (!run.location.empty()) page.add_paragraph(run.location);
  page.add_paragraph(run.provenance
                         ? "Run by kem " + run.provenance->kem_version + ", ended " +
                               run.provenance->ended + " (UTC); deck KEM.INP SHA-256 " +
                               run.provenance->deck_sha256 + ", results KEM.GRP SHA-256 " +
                               run.provenance->results_sha256 + "."
                         : "No run record (KEM.RUN.json): the results are shown as they stand; "
                           "deck KEM.INP SHA-256 " +
                               run.deck_sha256 + ".");
  page.add_key_figures(key_figures(results));

  page.add_heading("Onsite concentrations");
  page.add_paragraph("Values of the report years; hover over a point to see its value.");
  page.add_chart(year_chart(results, "environment_onsite", "well_water", "Onsite well water"));
  page.add_chart(year_chart(results, "environment_onsite", "stream_water", "Onsite stream water"));
  page.add_chart(year_chart(results, "environment_onsite", "air", "Onsite air"));

  page.add_heading("Local population concentrations");
  page.add_chart(year_chart(results, "environment_local", "well_water", "Local well water"));
  page.add_chart(year_chart(results, "environment_local", "stream_water", "Local stream water"));
  page.add_chart(year_chart(results, "environment_local", "air", "Local air"));

  page.add_heading("Collective fatal cancer rate");
  page.add_chart(pathway_chart(results));

  page.add_heading("End of the run");
  page.add_paragraph("The key tables of the end of the run; `kem export` writes every table.");
  for (const char* name : {"grand_totals", "summary_table", "nuclide_risk", "concentrations_onsite",
                           "concentrations_local", "aggregates", "residual_health_effects"}) {
    page.add_table(results.table(name));
  }
  return page;
}

std::filesystem::path write_run_report(const std::filesystem::path& run_directory) {
  ResultsTables results = read_results(run_directory);
  std::string text = build_run_report(results).render();
  std::filesystem::path path = run_directory / "KEM.html";
  // Under a temporary name, then renamed into place: never a partial page, never through
  // a link.
  if (std::string error = records::write_whole_file(path, text); !error.empty())
    throw ToolError(error);
  return path;
}

}  // namespace kem::app
