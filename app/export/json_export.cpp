// One JSON file: the run as the deck describes it, then every table with its columns
// (name and unit) and its rows as arrays; a value that is not finite is null.
#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/tool_error.h"
#include "export/export_tables.h"
#include "records/new_file.h"
#include "results/utf8_text.h"

namespace kem::app {
namespace {

// The run record the results were checked against; null for results without one.
nlohmann::json provenance_json(const RunInfo& run) {
  if (!run.provenance) return nullptr;
  const Provenance& p = *run.provenance;
  return {
      {"kem_version", p.kem_version},
      {"run_ended", p.ended},
      {"deck_sha256", p.deck_sha256},
      {"climate_file", p.climate_file.empty() ? nlohmann::json() : nlohmann::json(p.climate_file)},
      {"climate_sha256",
       p.climate_sha256.empty() ? nlohmann::json() : nlohmann::json(p.climate_sha256)},
      {"results_sha256", p.results_sha256}};
}

nlohmann::json run_json(const RunInfo& run) {
  return {{"title", run.title},
          {"location", run.location},
          {"simulation_years", run.simulation_years},
          {"report_years", run.report_years()},
          {"nuclides", run.nuclides},
          {"radon_group", run.radon_group},
          {"infiltration_model", run.infiltration_model},
          {"population_effect_years", run.population_effect_years},
          {"onsite_population", run.onsite_population},
          {"local_population", run.local_population},
          {"provenance", provenance_json(run)},
          {"exported_by", std::string("kem ") + KEM_VERSION}};
}

nlohmann::json table_json(const Table& table) {
  nlohmann::json columns = nlohmann::json::array();
  for (const Column& c : table.columns) columns.push_back({{"name", c.name}, {"unit", c.unit}});
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& row : table.rows) {
    nlohmann::json cells = nlohmann::json::array();
    for (const Cell& cell : row) {
      if (!is_number(cell)) {
        // JSON holds UTF-8 only: a name read from a file the run wrote keeps the deck's bytes.
        const std::string text = utf8_text(std::get<std::string>(cell));
        cells.push_back(text.empty() ? nlohmann::json() : nlohmann::json(text));
      } else if (double v = std::get<double>(cell); std::isfinite(v)) {
        cells.push_back(v);
      } else {
        cells.push_back(nullptr);
      }
    }
    rows.push_back(std::move(cells));
  }
  return {{"name", table.name}, {"title", table.title}, {"columns", columns}, {"rows", rows}};
}

}  // namespace

std::filesystem::path write_json_tables(const ResultsTables& results,
                                        const std::filesystem::path& out_dir) {
  nlohmann::json tables = nlohmann::json::array();
  for (const Table& t : results.tables()) tables.push_back(table_json(t));
  nlohmann::json document = {{"run", run_json(results.run())}, {"tables", tables}};
  std::filesystem::path path = out_dir / "KEM.json";
  if (std::string error = records::write_whole_file(path, document.dump(1) + "\n"); !error.empty())
    throw ToolError(error);
  return path;
}

}  // namespace kem::app
