// The entry point of the kem tool: the subcommands run, check, export, report and sweep,
// with `kem [DIR]` as a shorthand for `kem run [DIR]`.
//
// Exit statuses: 0 success; 1 a fatal stop of the model, a deck with problems (check) or
// a failure of a subcommand; 2 a usage error (unknown option, missing or surplus argument,
// a directory that does not exist) and input the model cannot read.
#pragma once

#include <filesystem>

namespace kem::app {

// Parses the command line, runs the subcommand and returns the process's exit status.
// Output goes to standard output, errors to standard error; nothing ends the process.
int run_cli(int argc, char** argv);

// The directory of the regional climate files the tool supplies to runs: beside the
// installed tool (<prefix>/share/kem/climate), else the source tree's data/climate.
std::filesystem::path climate_data_directory();

}  // namespace kem::app
