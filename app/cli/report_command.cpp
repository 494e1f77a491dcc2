// `kem report [DIR]`: the run report DIR/KEM.html, one page that opens offline.
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/tool_error.h"
#include "report/run_report.h"

namespace kem::app {

// Registers the report subcommand, whose callback writes one page for the run directory and prints
// its path. The directory is held in a shared pointer, because parsing fills it after this
// function has returned, and it starts as the working directory. status is a reference to the
// caller's variable, which must still exist when the callback runs.
void add_report_command(CLI::App& app, int& status) {
  CLI::App* cmd = app.add_subcommand("report", "Write the run report DIR/KEM.html");
  auto directory = std::make_shared<std::filesystem::path>(".");
  cmd->add_option("DIR", *directory, "run directory with KEM.INP and KEM.GRP (default: .)")
      ->check(CLI::ExistingDirectory)
      ->type_name("");
  cmd->footer(
      "Writes DIR/KEM.html, one self-contained page (it needs no network): where the results\n"
      "come from (the version that ran, the run date and the SHA-256 of the deck, the climate\n"
      "file and the results file, from the run record KEM.RUN.json), the site in a few\n"
      "numbers, charts of the onsite and local concentrations (well, stream, air) and of the\n"
      "collective fatal cancer rate by pathway over the report years (a switch between a\n"
      "linear and a logarithmic time axis, logarithmic at first for runs over 1000 years),\n"
      "the key tables of the end of the run, and every deck field with its unit and value.\n"
      "Printed, it fills A4 pages, each section on a new page.\n"
      "A results file without its closing record, or whose deck or results file no longer\n"
      "match the run record, is refused.\n"
      "Exit status: 0 written, 1 refused or unwritable, 2 usage error.");
  cmd->callback([&status, directory] {
    try {
      std::filesystem::path page = write_run_report(*directory);
      std::cout << "kem report: wrote " << page.string() << "\n";
      // Reached only after the page has been written; a failure leaves status as the caller set it
      // and goes out as an exception.
      status = 0;
    } catch (const ToolError& e) {
      // Only the message changes: the command's name goes in front and the original status is
      // kept, so the caller can still tell a refusal from a usage error.
      throw ToolError("kem report: " + std::string(e.what()), e.status());
    }
  });
}

}  // namespace kem::app
