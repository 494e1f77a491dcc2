// `kem guidelines [DIR] --target VALUE [--measure NAME] [--out OUTDIR] [--jobs N] [--search]`:
// the soil guideline of each nuclide of the deck and the deck's mixture as a sum of
// fractions.
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "cli/commands.h"
#include "cli/tool_error.h"
#include "guidelines/guidelines.h"
#include "guidelines/guidelines_output.h"
#include "kem/kem.h"
#include "sweep/progress_bar.h"

namespace kem::app {
namespace {

// Computes soil guidelines for the deck of a run directory and prints them, with files on request.
// The command line fills one shared options object; the callback passes it to guidelines_of, which
// reads the deck, translates the options for the guidelines library, prints the report and returns
// 0 or 1 by its verdict. The list of measures serves both the check of --measure and the help
// text, so the two agree.
struct GuidelinesCommandOptions {
  std::filesystem::path directory = ".";
  double target = 0.0;
  std::string measure = "grand_total";
  std::filesystem::path out;  // empty: no files
  int jobs = 0;               // 0: one per processor
  bool search = false;
};

// Returns 0 or 1 for a computed report; input and computation errors leave as ToolError with their
// own status.
int guidelines_of(const GuidelinesCommandOptions& options) {
  try {
    std::string error;
    const std::optional<std::string> deck = read_deck(options.directory, error);
    // Status 2 marks unusable input, apart from the 1 of a mixture that misses the target.
    if (!deck) throw ToolError(error, 2);
    guidelines::GuidelineOptions g;
    g.target = options.target;
    // The parser has already checked the name against the same list, so the fallback matters only
    // to a caller that fills the options itself.
    g.measure =
        guidelines::measure_named(options.measure).value_or(guidelines::Measure::grand_total);
    g.deck_directory = options.directory;
    const unsigned processors = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the number is unknown; one job is used then, so the
    // count is at least 1.
    g.jobs = options.jobs > 0 ? options.jobs : static_cast<int>(processors > 0 ? processors : 1);
    // Progress is asked for only when standard error is a terminal, which keeps it out of logs and
    // redirected output.
    g.progress = sweep::stderr_is_terminal();
    g.search.force_search = options.search;
    const guidelines::GuidelineReport report = guidelines::compute_guidelines(*deck, g);
    std::cout << guidelines::guidelines_text(report);
    if (!options.out.empty()) {
      for (const std::filesystem::path& file : guidelines::write_guidelines(report, options.out))
        std::cout << "kem guidelines: wrote " << file.string() << "\n";
    }
    return report.meets ? 0 : 1;
  } catch (const ToolError& e) {
    throw ToolError("kem guidelines: " + std::string(e.what()), e.status());
  }
}

// Each measure with its unit, its meaning wrapped under it.
std::string measure_list() {
  // The longest line the wrapping allows, its indent included. A single word too long for it is
  // not split and runs over.
  constexpr std::size_t kWidth = 84;
  std::string text;
  for (const guidelines::MeasureInfo& m : guidelines::measures()) {
    text += "  " + std::string(m.name) + " (" + std::string(m.unit) + "):\n";
    std::string line = "   ";
    std::string_view rest = m.meaning;
    while (!rest.empty()) {
      // Takes one word per pass. Without a further blank, find gives npos and substr(0, npos)
      // takes all that is left.
      const std::size_t blank = rest.find(' ');
      const std::string_view word = rest.substr(0, blank);
      // The 1 is the blank put before the word. With 80 characters in the line, a word of 3 makes
      // 84 and still fits; a word of 4 makes 85 and starts a new line.
      if (line.size() + 1 + word.size() > kWidth) {
        text += line + "\n";
        line = "   ";
      }
      line += " ";
      line += word;
      // Skips the blank itself. After the last word the rest must become empty to end the loop, as
      // npos + 1 would wrap to 0 and start the text again.
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
    // The last line is still pending when the words run out.
    text += line + "\n";
  }
  return text;
}

}  // namespace

void add_guidelines_command(CLI::App& app, int& status) {
  CLI::App* cmd = app.add_subcommand(
      "guidelines",
      "Soil guidelines: for each nuclide of DIR/KEM.INP alone, the inventory and the initial\n"
      "concentration of the active layer (Bq/g) at which a measure of the run equals the\n"
      "target; then the deck's own mixture as a sum of fractions with a verdict.");
  auto options = std::make_shared<GuidelinesCommandOptions>();
  cmd->add_option("DIR", options->directory, "run directory with KEM.INP (default: .)")
      ->check(CLI::ExistingDirectory)
      ->type_name("");
  // Required and above zero, so the default of 0.0 in the options does not reach a run from the
  // command line.
  cmd->add_option("-t,--target", options->target, "the measure's target, in its unit")
      ->required()
      ->check(CLI::PositiveNumber);
  std::vector<std::string> names;
  for (const guidelines::MeasureInfo& m : guidelines::measures()) names.emplace_back(m.name);
  cmd->add_option("-m,--measure", options->measure, "the measure (default: grand_total)")
      ->check(CLI::IsMember(names));
  cmd->add_option("-o,--out", options->out,
                  "write guidelines.csv, guidelines.json and guidelines.svg there")
      ->type_name("OUTDIR");
  // A given value is at least 1, which leaves 0 free to mean that the option was absent.
  cmd->add_option("-j,--jobs", options->jobs, "runs at once (default: one per processor)")
      ->check(CLI::Range(1, 4096));
  cmd->add_flag("--search", options->search,
                "find every guideline by the root search, even where linear scaling holds");
  cmd->footer(
      "Measures:\n" + measure_list() +
      "Each nuclide runs alone: the other nuclides' inventories are set to 0 (their radon\n"
      "with them; a radon parent keeps its own radon), its own inventory fields are scaled\n"
      "by one factor. The deck's inventory scaled linearly to the target is taken only when\n"
      "a run at it gives the target to 1e-3; otherwise (a solubility limit or a clamp\n"
      "that bites) a bracketing root search of whole runs finds it to 1e-3. The initial\n"
      "concentration is the active layer's inventory after the split into the active layer\n"
      "divided by its soil mass. The fraction of a nuclide is the deck's inventory divided by\n"
      "its guideline; the mixture meets the target when their sum is at most 1.\n"
      "Exit status: 0 the mixture meets the target, 1 it exceeds it or a guideline could not\n"
      "be found, 2 usage or input error.");
  cmd->callback([&status, options] { status = guidelines_of(*options); });
}

}  // namespace kem::app
