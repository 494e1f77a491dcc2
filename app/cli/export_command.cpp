// `kem export [DIR] [--format csv|json|xlsx] [--out DIR]`: the results file as tables.
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/tool_error.h"
#include "export/export_tables.h"
#include "records/directory_lock.h"
#include "results/results_file.h"

namespace kem::app {
namespace {

// Turns the results file of a run directory into tables in one chosen format. The parser fills one
// shared options object, which the callback hands to export_directory; that function takes the
// directory's lock, reads the results, writes the tables and prints one line naming the output.
// Failures travel as ToolError and gain the command's name on the way out, so the status is set
// only when the export succeeds.
struct ExportOptions {
  std::filesystem::path directory = ".";
  std::string format = "csv";
  std::filesystem::path out;  // empty: DIR/export
  bool force = false;         // write over files no export manifest lists
};

// Returns 0 or throws; there is no other failure value. The ToolError keeps the status chosen
// where it arose.
int export_directory(const ExportOptions& options) {
  try {
    // Parsed before the lock is taken, so a bad format name fails without touching the run
    // directory.
    ExportFormat format = parse_export_format(options.format);
    // Held while the run's files are read and the tables written: a run rewriting them
    // in the meantime would mix two runs in one export.
    records::DirectoryLock lock;
    // An empty string means the lock is held; other text is the reason it was refused and becomes
    // the error message. The lock object lives to the end of the try block, which covers both the
    // read and the write.
    if (std::string busy = lock.acquire(options.directory); !busy.empty()) throw ToolError(busy);
    ResultsTables results = read_results(options.directory);
    // The default lies inside the run directory, while a path given with --out is used as it
    // stands, relative to the working directory and not to DIR.
    const std::filesystem::path out =
        options.out.empty() ? default_export_directory(options.directory) : options.out;
    std::vector<std::filesystem::path> files =
        export_tables(results, format, out, options.force, options.directory);
    if (format == ExportFormat::csv) {
      std::cout << "kem export: " << files.size() << " tables written to " << out.string() << "\n";
    } else {
      // These formats put all tables into one file, so the number of files would not be the number
      // of tables: the count comes from the results and the path from the first file. front()
      // relies on export_tables returning at least one path.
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
  // Shared with the callback, since the parser writes into these fields after this function has
  // returned.
  auto options = std::make_shared<ExportOptions>();
  cmd->add_option("DIR", options->directory, "run directory with KEM.INP and KEM.GRP (default: .)")
      ->check(CLI::ExistingDirectory)
      ->type_name("");
  // Other names are turned down during parsing, as a usage error, before the callback runs. A new
  // format has to be added here as well as in parse_export_format.
  cmd->add_option("-f,--format", options->format, "csv (default), json or xlsx")
      ->check(CLI::IsMember({"csv", "json", "xlsx"}));
  cmd->add_option("-o,--out", options->out, "output directory (default: DIR/export)")
      ->type_name("OUTDIR");
  cmd->add_flag("--force", options->force,
                "write over files in OUTDIR that no earlier export's manifest lists");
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
      "replaced). The export lists its files in OUTDIR/export-manifest.json; the next\n"
      "export there removes those it does not write again (radon_annual.csv of an earlier\n"
      "deck with a radon group), and those of another format unless exported from the same\n"
      "run, and leaves every other file alone. A file at a name it writes that no manifest\n"
      "lists is refused unless --force. A run directory in use (DIR/.kem.lock held by a\n"
      "run) is refused.\n"
      "Exit status: 0 written, 1 refused or unwritable, 2 usage error.");
  cmd->callback([&status, options] { status = export_directory(*options); });
}

}  // namespace kem::app
