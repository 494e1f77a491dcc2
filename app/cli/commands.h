// The subcommands of the kem tool. Each adds itself to the parser with its options and
// a callback; the callback sets `status` to the process's exit status. A failure of
// the tool itself (bad file, refused input) is thrown as ToolError and printed on
// standard error by the entry point.
#pragma once

#include <CLI/CLI.hpp>

namespace kem::app {

void add_run_command(CLI::App& app, int& status);         // app/cli/run_command.cpp
void add_check_command(CLI::App& app, int& status);       // app/cli/check_command.cpp
void add_export_command(CLI::App& app, int& status);      // app/cli/export_command.cpp
void add_report_command(CLI::App& app, int& status);      // app/cli/report_command.cpp
void add_sweep_command(CLI::App& app, int& status);       // app/cli/sweep_command.cpp
void add_guidelines_command(CLI::App& app, int& status);  // app/cli/guidelines_command.cpp
void add_deck_command(CLI::App& app, int& status);        // app/cli/deck_command.cpp
void add_diff_command(CLI::App& app, int& status);        // app/cli/diff_command.cpp

}  // namespace kem::app
