// `kem export [DIR] [--format csv|json|xlsx] [--out DIR]`: the results file as tables.
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/tool_error.h"
#include "export/export_tables.h"
#include "results/results_file.h"

namespace kem::app {
namespace {

struct ExportOptions {
  std::filesystem::path directory = ".";
  std::string format = "csv";
  std::filesystem::path out;  // empty: DIR/export
};

int export_directory(const ExportOptions& options) {
  try {
    ExportFormat format = parse_export_format(options.format);
    ResultsTables results = read_results(options.directory);
    const std::filesystem::path out =
        options.out.empty() ? default_export_directory(options.directory) : options.out;
    std::vector<std::filesystem::path> files = export_tables(results, format, out);
    if (format == ExportFormat::csv) {
      std::cout << "kem export: " << files.size() << " tables written to " << out.string() << "\n";
    } else {
      std::cout << "kem export: " << results.tables().size() << " tables written to "
                << files.front().string() << "\n";
    }
  } catch (const ToolError& e) {
    throw ToolError("kem export: " + std::string(e.what()), e.status());
  }
  return 0;
}

}  // namespace

void add_export_command(CLI::App& app, int& status) {
  CLI::App* cmd = app.add_subcommand("export", "Write the results file of DIR as named tables");
  auto options = std::make_shared<ExportOptions>();
  cmd->add_option("DIR", options->directory, "run directory with KEM.INP and KEM.GRP (default: .)")
      ->check(CLI::ExistingDirectory)
      ->type_name("");
  cmd->add_option("-f,--format", options->format, "csv (default), json or xlsx")
      ->check(CLI::IsMember({"csv", "json", "xlsx"}));
  cmd->add_option("-o,--out", options->out, "output directory (default: DIR/export)")
      ->type_name("OUTDIR");
  cmd->footer(
      "Reads DIR/KEM.GRP block by block, with DIR/KEM.INP for the nuclide names and counts,\n"
      "and writes into DIR/export (or OUTDIR) one CSV file per table (annual_transport.csv,\n"
      "environment_onsite.csv, pathway_risk.csv, ..., grand_totals.csv), or KEM.json, or\n"
      "the workbook KEM.xlsx with one sheet per table. Headers give each column's name and\n"
      "unit in brackets. DIR/export is made when missing; a link there is refused.\n"
      "A results file without its closing record (a run that did not complete) is refused,\n"
      "and so are results whose deck or results file no longer match the run record\n"
      "DIR/KEM.RUN.json; run_info.csv (the sheet run_info, KEM.json's run.provenance, the\n"
      "workbook's properties) says which version ran, when, and the digests. Each file is\n"
      "written under a temporary name and renamed into place (a link at its name is\n"
      "replaced).\n"
      "Exit status: 0 written, 1 refused or unwritable, 2 usage error.");
  cmd->callback([&status, options] { status = export_directory(*options); });
}

}  // namespace kem::app
