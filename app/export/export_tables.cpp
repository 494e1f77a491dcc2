// Format choice, header and number texts shared by the three exports.
#include "export/export_tables.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "cli/tool_error.h"

namespace kem::app {

ExportFormat parse_export_format(std::string_view name) {
  if (name == "csv") return ExportFormat::csv;
  if (name == "json") return ExportFormat::json;
  if (name == "xlsx") return ExportFormat::xlsx;
  throw ToolError("unknown export format \"" + std::string(name) + "\" (csv, json or xlsx)", 2);
}

std::string header_text(const Column& column) {
  return column.unit.empty() ? column.name : column.name + " [" + column.unit + "]";
}

std::string number_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0.0 ? "Infinity" : "-Infinity";
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("NaN");
}

Table provenance_table(const RunInfo& run) {
  Table table;
  table.name = "provenance";
  table.title = "Where these results come from: the run record KEM.RUN.json";
  table.columns = {{"item", ""}, {"value", ""}};
  if (!run.provenance) {
    table.rows.push_back({std::string("run_record"),
                          std::string("none: a run without KEM.RUN.json (an earlier version)")});
    table.rows.push_back({std::string("deck_sha256_now"), run.deck_sha256});
    return table;
  }
  const Provenance& p = *run.provenance;
  const std::pair<const char*, std::string> items[] = {
      {"kem_version", p.kem_version},       {"run_ended", p.ended},
      {"deck_sha256", p.deck_sha256},       {"climate_file", p.climate_file},
      {"climate_sha256", p.climate_sha256}, {"results_sha256", p.results_sha256},
  };
  for (const auto& [item, value] : items) table.rows.push_back({std::string(item), value});
  return table;
}

std::vector<std::filesystem::path> export_tables(const ResultsTables& results, ExportFormat format,
                                                 const std::filesystem::path& out_dir) {
  std::error_code ec;
  std::filesystem::create_directories(out_dir, ec);
  if (ec) throw ToolError("cannot create the directory " + out_dir.string() + ": " + ec.message());
  switch (format) {
    case ExportFormat::csv:
      return write_csv_tables(results, out_dir);
    case ExportFormat::json:
      return {write_json_tables(results, out_dir)};
    case ExportFormat::xlsx:
      return {write_xlsx_workbook(results, out_dir)};
  }
  return {};
}

}  // namespace kem::app
