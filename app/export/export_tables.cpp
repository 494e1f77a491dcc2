// Format choice, header and number texts shared by the three exports.
#include "export/export_tables.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "cli/tool_error.h"
#include "export/export_manifest.h"

namespace kem::app {

// Matches exactly, case included: "CSV" is refused like any unknown name.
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
  // NaN and the infinities are spelt out first, because std::to_chars would write them as "nan"
  // and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0.0 ? "Infinity" : "-Infinity";
  // The shortest text of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // 32 are enough. 1000000.0 becomes "1e+06", which is shorter than its plain digits.
  // std::to_chars adds no terminating null, hence the string is built from the two pointers.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("NaN");
}

Table run_info_table(const RunInfo& run) {
  Table table;
  table.name = "run_info";
  table.title = "The run and where its results come from: the deck and the run record KEM.RUN.json";
  table.columns = {{"item", ""}, {"value", ""}};
  std::string nuclides;
  for (const std::string& n : run.nuclides) nuclides += (nuclides.empty() ? "" : " ") + n;
  // Each value goes in as text, the year count included, so the writers treat this table's cells
  // as labels and not as numbers.
  const auto add = [&table](const char* item, const std::string& value) {
    table.rows.push_back({std::string(item), value});
  };
  add("title", run.title);
  add("location", run.location);
  add("simulation_years", std::to_string(run.simulation_years));
  add("nuclides", nuclides);
  // Without a run record the digest held in RunInfo itself is given, under an item name of its own
  // so that it is not taken for a recorded one.
  if (!run.provenance) {
    add("run_record", "none: a run without KEM.RUN.json (an earlier version)");
    add("deck_sha256_now", run.deck_sha256);
  } else {
    // The climate file and its digest may be empty; their rows stay, so a run with a record has
    // the same items in the same order.
    const Provenance& p = *run.provenance;
    add("kem_version", p.kem_version);
    add("run_ended", p.ended);
    add("deck_sha256", p.deck_sha256);
    add("climate_file", p.climate_file);
    add("climate_sha256", p.climate_sha256);
    add("results_sha256", p.results_sha256);
  }
  add("exported_by", std::string("kem ") + KEM_VERSION);
  return table;
}

std::filesystem::path default_export_directory(const std::filesystem::path& run_directory) {
  const std::filesystem::path dir = run_directory / "export";
  std::error_code ec;
  // Looks at the name itself: status() would follow a link to a directory and report a directory,
  // and the link would pass the test below. A missing name gives not_found without throwing, which
  // leads on to create_directory.
  const std::filesystem::file_status status = std::filesystem::symlink_status(dir, ec);
  if (std::filesystem::is_symlink(status))
    throw ToolError(dir.string() +
                    ": is a link: kem export writes only into a directory of its own there "
                    "(remove the link, or name a directory with --out)");
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_directory(status))
      throw ToolError(dir.string() +
                      ": is not a directory (remove it, or name another with --out)");
    return dir;
  }
  // Made here, not through a link standing in for a parent: the run directory is DIR.
  if (!std::filesystem::create_directory(dir, ec) && ec)
    throw ToolError("cannot create the directory " + dir.string() + ": " + ec.message());
  // Also reached when create_directory returns false with ec clear, which means that a directory
  // was already there by the time of the call.
  return dir;
}

// These names go to the manifest before anything is written, so they must agree with the paths the
// three writers form: a new or renamed output file has to change here too.
std::vector<std::string> export_file_names(const ResultsTables& results, ExportFormat format) {
  switch (format) {
    case ExportFormat::csv: {
      std::vector<std::string> names;
      for (const Table& table : results.tables()) names.push_back(table.name + ".csv");
      // The run's own table is not among results.tables(), so its file is added by hand.
      names.emplace_back("run_info.csv");
      return names;
    }
    case ExportFormat::json:
      return {"KEM.json"};
    case ExportFormat::xlsx:
      return {"KEM.xlsx"};
  }
  return {};
}

namespace {

std::vector<std::filesystem::path> write_tables(const ResultsTables& results, ExportFormat format,
                                                const std::filesystem::path& out_dir) {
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

// The inverse of parse_export_format; the manifest records the format under this name.
const char* format_name(ExportFormat format) {
  switch (format) {
    case ExportFormat::csv:
      return "csv";
    case ExportFormat::json:
      return "json";
    case ExportFormat::xlsx:
      return "xlsx";
  }
  return "";
}

}  // namespace

std::vector<std::filesystem::path> export_tables(const ResultsTables& results, ExportFormat format,
                                                 const std::filesystem::path& out_dir, bool force,
                                                 const std::filesystem::path& run_directory) {
  std::error_code ec;
  std::filesystem::create_directories(out_dir, ec);
  if (ec) throw ToolError("cannot create the directory " + out_dir.string() + ": " + ec.message());
  // A run is known by its end and its results' digest; results without a run record are
  // of no known run, and an export of another format replaces theirs.
  std::string run;
  if (const auto& p = results.run().provenance; p && !p->results_sha256.empty())
    run = p->ended + " " + p->results_sha256;
  // Made after the directory exists and before the first file is written, since it has to deal
  // with the files of earlier exports while they are still in place.
  ExportManifest manifest(out_dir, {format_name(format), run, export_file_names(results, format)},
                          force);
  std::vector<std::filesystem::path> written = write_tables(results, format, out_dir);
  // Reached only once the writer has returned: a ToolError from write_tables leaves the manifest
  // without this call.
  manifest.complete(run_directory);
  return written;
}

}  // namespace kem::app
