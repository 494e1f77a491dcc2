// `kem sweep FILE [--jobs N] [--out DIR] [--keep-samples WHICH] [--part K/N]`: a
// probabilistic sweep of a base deck, or one part of it; `kem sweep merge FILE DIR...`:
// the parts' results as one sweep's. See docs/sweep.md.
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/tool_error.h"
#include "sweep/progress_bar.h"
#include "sweep/sweep.h"

namespace kem::app {
namespace {

// Warnings and failures go to standard error and the one-line summary to standard output, so
// redirected output holds only the summary. `what` follows "completed" directly, so a nonempty
// text must bring its own leading space.
void print_run(std::string_view tool, const sweep::SweepRun& run, std::string_view what) {
  for (const std::string& warning : run.warnings)
    std::cerr << tool << ": warning: " << warning << "\n";
  for (const std::string& failure : run.failures) std::cerr << tool << ": " << failure << "\n";
  std::cout << tool << ": " << run.completed << " of " << run.samples << " samples completed"
            << what << "; results";
  for (const auto& path : run.files) std::cout << " " << path.string();
  std::cout << "\n";
}

}  // namespace

// Only declares the commands. The work happens in the two callbacks, which the parser runs once
// the arguments are read; they report through `status`, so the referenced int must outlive the
// parse.
void add_sweep_command(CLI::App& app, int& status) {
  CLI::App* cmd = app.add_subcommand(
      "sweep",
      "Run the samples of a sweep file (TOML): a base deck, its uncertain inputs and their\n"
      "distributions (rank correlations between them), and its design ([analysis] method:\n"
      "Latin hypercube, variance-based or Morris); each sample runs on its deck in memory,\n"
      "and DIR gets summary.csv, samples.csv, sensitivity.csv, percentiles.csv,\n"
      "convergence.csv, sobol.csv, morris.csv or correlations.csv as the design has them,\n"
      "and sweep.html (docs/sweep.md).");
  // The options are bound to these objects by reference and filled after this function has
  // returned. The callbacks copy the shared pointers, which keeps the objects alive until then;
  // plain locals would dangle.
  auto file = std::make_shared<std::filesystem::path>();
  auto options = std::make_shared<sweep::SweepOptions>();
  auto keep = std::make_shared<std::string>("none");
  auto part = std::make_shared<std::string>();
  // Not marked required: `kem sweep merge` parses through this command too and leaves this FILE
  // empty, so a required option would reject it. The callback tests for it instead.
  cmd->add_option("FILE", *file, "sweep file")->check(CLI::ExistingFile);
  cmd->add_option("-j,--jobs", options->jobs, "runs at once (default: one per processor)")
      ->check(CLI::Range(1, 4096));
  cmd->add_option("-o,--out", options->out, "output directory (default: out)");
  cmd->add_flag("--force", options->force,
                "replace an earlier sweep's files in DIR (those its manifest lists)");
  cmd->add_option("--keep-samples", *keep,
                  "samples that get a directory DIR/samples/NNNN as `kem run` writes it: "
                  "none (default), failed or all")
      ->check(CLI::IsMember({"none", "failed", "all"}));
  // A check returns an empty string to accept and a message to refuse. The text is parsed here
  // only to test it; the callback parses it again for the value.
  cmd->add_option("--part", *part,
                  "run only part K of N (1 <= K <= N) of the samples, for `kem sweep merge`")
      ->check([](const std::string& text) {
        return sweep::sweep_part_named(text) ? std::string()
                                             : std::string("--part takes K/N with 1 <= K <= N");
      });
  cmd->footer(
      "DIR gets sweep-manifest.json, the list of what the sweep writes there with the sweep\n"
      "file's SHA-256, seed and sample count. A DIR that holds an earlier sweep's files is\n"
      "refused unless --force, which removes exactly the files its manifest lists. One sweep\n"
      "at a time in a DIR (the lock file DIR/.kem.lock while it runs). With --part K/N, DIR\n"
      "gets the part's results (sweep-part.dat) for `kem sweep merge FILE DIR...`.\n"
      "Exit status: 0 every sample completed, 1 some sample did not (see standard\n"
      "error; the results hold the others), 2 a fault of the sweep file, a DIR that is\n"
      "not a directory, in use or holds an earlier sweep.");

  CLI::App* merge = cmd->add_subcommand(
      "merge",
      "Write the results of a sweep split with --part from the DIR of each of its parts,\n"
      "as one sweep over all samples writes them.");
  auto merge_file = std::make_shared<std::filesystem::path>();
  auto parts = std::make_shared<std::vector<std::filesystem::path>>();
  // Separate from the options of `kem sweep`: an --out or --force given before the word `merge`
  // lands in the other object and is not seen by the merge.
  auto merge_options = std::make_shared<sweep::SweepOptions>();
  merge->add_option("FILE", *merge_file, "the sweep file the parts ran")
      ->required()
      ->check(CLI::ExistingFile);
  merge->add_option("DIR", *parts, "the output directory of each part")
      ->required()
      ->check(CLI::ExistingDirectory);
  merge->add_option("-o,--out", merge_options->out, "output directory (default: out)");
  merge->add_flag("--force", merge_options->force,
                  "replace an earlier sweep's files in the output directory");
  // If merge_sweep throws, `status` keeps the value it had and the exception decides the outcome.
  merge->callback([&status, merge_file, parts, merge_options] {
    const sweep::SweepRun run = sweep::merge_sweep(*merge_file, *parts, *merge_options);
    print_run("kem sweep merge", run, "");
    status = run.failures.empty() ? 0 : 1;
  });

  cmd->callback([&status, file, options, keep, part, merge] {
    // The parent's callback runs for `kem sweep merge` as well. Without this return it would go on
    // to demand a FILE of its own after a valid merge command.
    if (merge->parsed()) return;
    if (file->empty()) throw ToolError("kem sweep: FILE is required (kem sweep --help)", 2);
    // Progress is asked for only when standard error is a terminal, so a log file does not collect
    // it.
    options->progress = sweep::stderr_is_terminal();
    // The IsMember check has already limited the text to three names; value_or covers a name the
    // lookup does not know.
    options->keep = sweep::keep_samples_named(*keep).value_or(sweep::KeepSamples::none);
    // An empty text means --part was not given, and options->part then stays unset, which also
    // leaves the label below empty.
    if (!part->empty()) options->part = sweep::sweep_part_named(*part);
    const sweep::SweepRun run = sweep::run_sweep(*file, *options);
    // --part 2/8 gives " in part 2 of 8", with the leading space print_run expects.
    const std::string what = options->part ? " in part " + std::to_string(options->part->index) +
                                                 " of " + std::to_string(options->part->count)
                                           : std::string();
    print_run("kem sweep", run, what);
    // One failure is enough for status 1, even though the results of the other samples have been
    // written.
    status = run.failures.empty() ? 0 : 1;
  });
}

}  // namespace kem::app
