// `kem diff DIR_A DIR_B [--rtol R]`: what differs between two run directories.
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/tool_error.h"
#include "diff/run_diff.h"

namespace kem::app {

// Registers the diff subcommand and leaves the work to a callback that runs once the command line
// has been parsed. The option values live in shared pointers that the callback copies, so they
// outlast this function; status is captured by reference and must outlive the parse. The callback
// compares the two directories, prints the differences and turns the outcome into the exit status.
void add_diff_command(CLI::App& app, int& status) {
  CLI::App* cmd =
      app.add_subcommand("diff", "Compare the decks and results of two run directories");
  auto a = std::make_shared<std::filesystem::path>();
  auto b = std::make_shared<std::filesystem::path>();
  auto rtol = std::make_shared<double>(0.0);
  cmd->add_option("DIR_A", *a, "the first run directory")
      ->required()
      ->check(CLI::ExistingDirectory)
      ->type_name("");
  cmd->add_option("DIR_B", *b, "the second run directory")
      ->required()
      ->check(CLI::ExistingDirectory)
      ->type_name("");
  cmd->add_option("--rtol", *rtol,
                  "relative change |b - a| / max(|a|, |b|) a results value may show and still be "
                  "equal (default 0: any change)")
      ->check(CLI::NonNegativeNumber)
      ->type_name("R");
  cmd->footer(
      "Lists the deck fields whose values differ (name, unit, both values; nuclides matched by\n"
      "name), then every value of the results files that differs by more than the relative\n"
      "tolerance, table by table, the largest change first. Results are compared where both\n"
      "directories hold them; a directory without KEM.GRP, or whose run record says its\n"
      "results no longer belong to its deck, is named and its results left out.\n"
      "Exit status: 0 equal within the tolerance, 1 something differs or could not be\n"
      "compared, 2 a deck that cannot be read or a usage error.");
  cmd->callback([&status, a, b, rtol] {
    try {
      const RunDifferences d = diff_runs(*a, *b, *rtol);
      std::cout << diff_text(d, *a, *b, *rtol);
      // A difference is an ordinary result, so it gives 1 without a throw and the text above is
      // printed in both cases.
      status = d.equal() ? 0 : 1;
    } catch (const ToolError& e) {
      // Rethrown as a new error to put the command's name in front. The status is carried over, or
      // an error meant to end with 2 would lose its code.
      throw ToolError("kem diff: " + std::string(e.what()), e.status());
    }
  });
}

}  // namespace kem::app
