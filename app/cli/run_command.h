// `kem run [DIR]`: one assessment in DIR with the regional climate file supplied, and a
// summary line on completion.
#pragma once

#include <filesystem>
#include <string>

#include "kem/kem.h"

namespace kem::app {

struct RunOptions {
  bool quiet = false;  // no summary line and no note of a copied climate file
};

// Runs the assessment in `directory` and returns the exit status of its outcome (0
// completed, 1 fatal stop, 2 unreadable input).
int run_in_directory(const std::filesystem::path& directory, const RunOptions& options);

// The reason of a fatal stop and where it stands: "INVALID NUMBER OF NUCLIDES (KEM.OUT
// line 74)" with `report` the report's path as it is to be shown; the reason alone for a
// stop without a report line; the stop's message when it has no reason.
std::string stop_reason_text(const RunResult& result, const std::filesystem::path& report);

enum class ClimateSupply {
  not_needed,   // the deck gives the infiltration, or is not read far enough to tell
  users_file,   // the deck names the user's own INFIL.INP: never supplied
  present,      // the directory holds the file already: left as it is
  copied,       // the regional file was copied in
  unavailable,  // no shipped file to copy: the run reports the missing file
};

struct ClimateSupplyResult {
  ClimateSupply what = ClimateSupply::not_needed;
  std::string file_name;  // the climate file the deck needs, if any
};

// Copies the regional climate file of the deck's climate option from `climate_directory`
// into `directory` when the deck runs the infiltration model and `directory` has no file
// of that name (nor a link of that name). Never overwrites; the name is one of the four
// fixed regional names, never a path from the deck.
ClimateSupplyResult supply_climate_file(const std::filesystem::path& directory,
                                        const std::filesystem::path& climate_directory);
// The same with the deck's bytes as read once by the caller.
ClimateSupplyResult supply_climate_file(const std::filesystem::path& directory,
                                        const std::filesystem::path& climate_directory,
                                        std::string deck_text);

}  // namespace kem::app
