// `kem sweep FILE [--jobs N] [--out DIR]`: a probabilistic sweep of a base deck; see
// docs/sweep.md.
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/tool_error.h"
#include "sweep/progress_bar.h"
#include "sweep/sweep.h"

namespace kem::app {

void add_sweep_command(CLI::App& app, int& status) {
  CLI::App* cmd = app.add_subcommand(
      "sweep",
      "Run the samples of a sweep file (TOML): a base deck, its uncertain inputs and their\n"
      "distributions, Latin hypercube samples; each sample runs in DIR/samples/NNNN, and\n"
      "DIR gets summary.csv, samples.csv, sensitivity.csv and sweep.html.");
  auto file = std::make_shared<std::filesystem::path>();
  auto options = std::make_shared<sweep::SweepOptions>();
  cmd->add_option("FILE", *file, "sweep file")->required()->check(CLI::ExistingFile);
  cmd->add_option("-j,--jobs", options->jobs, "runs at once (default: one per processor)")
      ->check(CLI::Range(1, 4096));
  cmd->add_option("-o,--out", options->out, "output directory (default: out)");
  cmd->add_flag("--force", options->force,
                "replace an earlier sweep's files in DIR (those its manifest lists)");
  cmd->footer(
      "DIR gets sweep-manifest.json, the list of what the sweep writes there with the sweep\n"
      "file's SHA-256, seed and sample count. A DIR that holds an earlier sweep's files is\n"
      "refused unless --force, which removes exactly the files its manifest lists. One sweep\n"
      "at a time in a DIR (the lock file DIR/.kem.lock while it runs).\n"
      "Exit status: 0 every sample completed, 1 some sample did not (see standard\n"
      "error; the results hold the others), 2 a fault of the sweep file, a DIR that is\n"
      "not a directory, in use or holds an earlier sweep.");
  cmd->callback([&status, file, options] {
    options->progress = sweep::stderr_is_terminal();
    const sweep::SweepRun run = sweep::run_sweep(*file, *options);
    for (const std::string& failure : run.failures) std::cerr << "kem sweep: " << failure << "\n";
    std::cout << "kem sweep: " << run.completed << " of " << run.samples
              << " samples completed; results";
    for (const auto& path : run.files) std::cout << " " << path.string();
    std::cout << "\n";
    status = run.failures.empty() ? 0 : 1;
  });
}

}  // namespace kem::app
