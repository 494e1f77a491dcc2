// The kem tool's command line: CLI11 with one subcommand per file of app/cli.
#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <string>
#include <system_error>

#include "cli/commands.h"
#include "cli/run_command.h"
#include "cli/toml_deck.h"
#include "cli/tool_error.h"

namespace kem::app {
namespace {

// Replaces the exit codes CLI11 has for its parse errors, which start at 100.
constexpr int kUsageStatus = 2;

// One known file stands for the whole set. The empty test keeps an empty path from meaning the
// current directory, and the error code turns a path that cannot be examined into a plain no.
bool holds_climate_files(const std::filesystem::path& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_regular_file(dir / "INFIL.HS", ec);
}

}  // namespace

std::filesystem::path climate_data_directory() {
  std::error_code ec;
  // On Linux this link names the running executable itself, so the lookup works however the tool
  // was started. Where it cannot be read, the compiled-in data directory is used.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = exe.parent_path() / KEM_CLIMATE_RELATIVE_TO_TOOL;
    if (holds_climate_files(installed)) return installed.lexically_normal();
  }
  return std::filesystem::path(KEM_DATA_DIR) / "climate";
}

int run_cli(int argc, char** argv) {
  CLI::App app{
      "kem: health effects of a radionuclide-contaminated soil site.\n"
      "With no subcommand, `kem [DIR]` is `kem run [DIR]` and `kem FILE.toml` is\n"
      "`kem run FILE.toml`; use `kem -- DIR` or `kem run DIR` for a directory named like a\n"
      "subcommand.",
      "kem"};
  app.set_version_flag("--version", std::string("kem ") + KEM_VERSION);
  // None is allowed for the shorthand `kem DIR`; two subcommands in one call are refused.
  app.require_subcommand(0, 1);
  std::filesystem::path directory;
  CLI::Option* shorthand_dir =
      app.add_option("DIR", directory,
                     "run directory, or a TOML deck FILE.toml, of `kem run` (default: .)")
          ->check(CLI::ExistingDirectory | CLI::ExistingFile)
          ->type_name("");
  app.footer("Exit status: 0 success, 1 fatal stop or problems found, 2 usage or input error.");

  // The subcommands keep a reference to this variable and set it from their callbacks during the
  // parse.
  int status = 0;
  add_run_command(app, status);
  add_check_command(app, status);
  add_export_command(app, status);
  add_report_command(app, status);
  add_sweep_command(app, status);
  add_guidelines_command(app, status);
  add_deck_command(app, status);
  add_diff_command(app, status);
  // `kem DIR run` would name two directories; refused before any subcommand runs.
  app.parse_complete_callback([&app, shorthand_dir] {
    // In `kem site run` the shorthand has taken "site" and run is a subcommand, so both are
    // present. The error thrown is a ParseError and ends in the usage status below.
    if (shorthand_dir->count() > 0 && !app.get_subcommands().empty()) {
      throw CLI::ExtrasError("a directory before the subcommand " +
                                 app.get_subcommands().front()->get_name() + " (write `kem " +
                                 app.get_subcommands().front()->get_name() + " DIR`)",
                             CLI::ExitCodes::ExtrasError);
    }
  });

  // The order of the handlers matters: the help and version requests derive from ParseError and
  // would be reported as usage errors if that handler came first.
  try {
    // The chosen subcommand does its work inside this call, so its exceptions arrive at the same
    // handlers.
    app.parse(argc, argv);
    if (app.get_subcommands().empty()) {
      status = run_in_directory(
          directory.empty() ? std::filesystem::path(".") : run_directory_of(directory, "kem"),
          RunOptions{});
    }
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::ParseError& e) {
    // Flushing standard output first keeps earlier results ahead of the error when both streams go
    // to the same place.
    std::cout.flush();
    std::cerr << "kem: " << e.what() << "\nRun `kem --help` for more information.\n";
    return kUsageStatus;
  } catch (const ToolError& e) {
    std::cout.flush();
    // Printed without the "kem: " prefix, as the message already names its command or file; the
    // error also brings its own status.
    std::cerr << e.what() << "\n";
    return e.status();
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "kem: " << e.what() << "\n";
    return 1;
  }
  std::cout.flush();
  return status;
}

}  // namespace kem::app
