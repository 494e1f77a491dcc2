// `kem run [DIR]`: the regional climate file supplied, the assessment, the summary line.
#include "cli/run_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/toml_deck.h"
#include "cli/tool_error.h"
#include "kem/kem.h"

namespace kem::app {
namespace {

// Runs one assessment in a directory, after supplying the climate file its deck asks for.
// run_in_directory reads the deck once, gives a copy to the climate step and moves the text into
// the run; the climate step has to come first, because the run expects the file in the directory.
// That step looks at the climate option, then at the target, then at the shipped source, and
// copies only when all three allow it. The summary goes to standard output and the reason of a
// fatal stop to standard error.
bool is_regional(int climate_option) {
  return climate_option >= 1 && climate_option <= 4;
}

// Creates `to` with the bytes of `from`. O_EXCL: a file or link of that name that appears
// meanwhile is never overwritten nor followed. False when `to` exists after all.
bool copy_new_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) throw ToolError("kem run: cannot read " + from.string());
  // The source is read whole before the target is created, so an unreadable source leaves no empty
  // file behind that a later run would take for the climate file.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ToolError("kem run: cannot read " + from.string());
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    // Losing the race to another creator is no error: the file is there, and the caller reports it
    // as present.
    if (errno == EEXIST) return false;
    throw ToolError("kem run: cannot create " + to.string() + ": " + std::strerror(errno));
  }
  std::size_t done = 0;
  // write may take fewer bytes than asked. Of 10000 bytes, a first call that takes 4096 leaves
  // done at 4096, and the next call starts there with 5904 to go.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal came before anything was written; the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved first, since close and remove may change errno.
      const std::string why = std::strerror(errno);
      ::close(fd);
      std::error_code ec;
      // A partial file would count as present on the next run and be left in place. The error_code
      // form does not throw, so a failed removal cannot hide the write error.
      std::filesystem::remove(to, ec);
      throw ToolError("kem run: cannot write " + to.string() + ": " + why);
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so the copy counts as done only after
  // this succeeds.
  if (::close(fd) != 0) {
    std::error_code ec;
    std::filesystem::remove(to, ec);
    throw ToolError("kem run: cannot write " + to.string());
  }
  return true;
}

std::string summary_line(const RunSummary& s) {
  char total[32];
  // Four decimals and an exponent: 0.00012345 prints as 1.2345E-04. The buffer of 32 holds any
  // double in this form.
  std::snprintf(total, sizeof total, "%.4E", s.grand_total_health_effects);
  std::ostringstream line;
  line << "kem: " << s.simulation_years << " years simulated, " << s.nuclide_count
       << (s.nuclide_count == 1 ? " nuclide" : " nuclides") << ", grand total of health effects "
       << total << "; report " << s.report.string() << ", results " << s.results.string();
  return line.str();
}

}  // namespace

// Falls back in steps: the message without a reason, the reason alone without a line, and
// otherwise both. A line of 0 or less means that none is known.
std::string stop_reason_text(const RunResult& result, const std::filesystem::path& report) {
  if (result.stop_reason.empty()) return result.message;
  if (result.stop_report_line <= 0) return result.stop_reason;
  return result.stop_reason + " (" + report.string() + " line " +
         std::to_string(result.stop_report_line) + ")";
}

// Reads the deck and hands its text to the overload below, for callers that have not read it
// themselves.
ClimateSupplyResult supply_climate_file(const std::filesystem::path& directory,
                                        const std::filesystem::path& climate_directory) {
  std::string error;
  std::optional<std::string> deck = read_deck(directory, error);
  if (!deck) return {};  // the run reports the deck it cannot read
  return supply_climate_file(directory, climate_directory, std::move(*deck));
}

ClimateSupplyResult supply_climate_file(const std::filesystem::path& directory,
                                        const std::filesystem::path& climate_directory,
                                        std::string deck_text) {
  // Starts as not_needed, which is what the early return for an unreadable deck or one without a
  // climate file gives back.
  ClimateSupplyResult result;
  // The deck read as a run reads it; its problems are the run's to report.
  const std::optional<SiteSummary> site = read_site(std::move(deck_text));
  if (!site || site->climate_file.empty()) return result;
  result.file_name = site->climate_file;
  // Tested before any path is built, so the user's own file is neither looked for nor copied. The
  // name is already set and the caller can still show it.
  if (!is_regional(site->climate_option)) {
    result.what = ClimateSupply::users_file;
    return result;
  }
  const std::filesystem::path target = directory / result.file_name;
  if (name_taken(target)) {
    result.what = ClimateSupply::present;
    return result;
  }
  const std::filesystem::path source = climate_directory / result.file_name;
  std::error_code ec;
  // With the error code, a missing or unreachable source gives false instead of an exception, and
  // the run goes on to report the lack.
  if (!std::filesystem::is_regular_file(source, ec)) {
    result.what = ClimateSupply::unavailable;
    return result;
  }
  // False means the file appeared after the check above; the result is then the same as if it had
  // been found there.
  result.what = copy_new_file(source, target) ? ClimateSupply::copied : ClimateSupply::present;
  return result;
}

// Returns the status that report_outcome gives, for an unreadable deck as well as for a finished
// run. quiet silences the two notes on standard output but not the fatal stop on standard error.
int run_in_directory(const std::filesystem::path& directory, const RunOptions& options) {
  // The deck is read once, for the climate supply and the run (a pipe works).
  std::string error;
  std::optional<std::string> deck = read_deck(directory, error);
  if (!deck) return report_outcome({Outcome::input_error, error});
  // Passes a copy of the deck, because the run below still needs the text.
  const ClimateSupplyResult climate =
      supply_climate_file(directory, climate_data_directory(), *deck);
  if (climate.what == ClimateSupply::copied && !options.quiet) {
    std::cout << "kem: copied the regional climate file " << climate.file_name << " into "
              << directory.string() << "\n";
  }
  const RunResult result = run_assessment(directory, std::move(*deck));
  // Flushed before the outcome is reported, so that what the run printed comes ahead of messages
  // on standard error when both go to one place.
  std::cout.flush();
  const int status = report_outcome(result);
  // Without a reason there is nothing to add to what report_outcome has already been given.
  if (result.outcome == Outcome::fatal_stop && !result.stop_reason.empty()) {
    std::cerr << "kem: fatal stop: "
              << stop_reason_text(result, (directory / "KEM.OUT").lexically_normal()) << std::endl;
  }
  // The summary is optional in the result, so it is tested before it is dereferenced.
  if (status == 0 && result.summary && !options.quiet) {
    std::cout << summary_line(*result.summary) << "\n";
  }
  return status;
}

void add_run_command(CLI::App& app, int& status) {
  CLI::App* cmd = app.add_subcommand("run", "Run one assessment in DIR (the default command)");
  // Both objects are shared with the callback, as the parser fills them after this function has
  // ended.
  auto directory = std::make_shared<std::filesystem::path>(".");
  auto options = std::make_shared<RunOptions>();
  // Either kind of path passes here; run_directory_of turns it into the directory to run in.
  cmd->add_option("DIR", *directory, "run directory, or a TOML deck FILE.toml (default: .)")
      ->check(CLI::ExistingDirectory | CLI::ExistingFile)
      ->type_name("");
  cmd->add_flag("-q,--quiet", options->quiet, "no summary line");
  cmd->footer(
      "Reads DIR/KEM.INP and writes the report DIR/KEM.OUT and the results file DIR/KEM.GRP.\n"
      "When the deck runs the infiltration model on a regional climate file (climate option\n"
      "1 to 4) that DIR lacks, the shipped file is copied into DIR first; a file that is there\n"
      "is never overwritten, and the user's INFIL.INP is never supplied.\n"
      "Exit status: 0 completed, 1 fatal stop (message on standard output, and its reason\n"
      "with its line in KEM.OUT on standard error), 2 unreadable input (message on standard\n"
      "error), an output that cannot be written, DIR in use by another run (the lock file\n"
      "DIR/.kem.lock) or usage error. The run record DIR/KEM.RUN.json says how the run ended.\n"
      "A TOML deck FILE.toml runs through the KEM.INP written beside it (kem deck to-inp); a\n"
      "KEM.INP there that was not written from FILE is never replaced.");
  // The directory is settled before the run starts, so for a TOML deck the KEM.INP has to be in
  // place by the time run_in_directory reads it.
  cmd->callback([&status, directory, options] {
    status = run_in_directory(run_directory_of(*directory, "kem run"), *options);
  });
}

}  // namespace kem::app
