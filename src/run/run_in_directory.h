#pragma once
// The run in a directory as the library's API asks for it: the deck's bytes and the
// climate file given, the run record handed back.
#include <filesystem>
#include <string>

#include "kem/kem.h"
#include "run/run_record.h"

namespace kem {

// run_assessment(directory, deck), with the climate file read from `climate` when given
// (then the run reads no climate file of the directory), and the run's record copied to
// `record` (empty fields for a run that was refused before it wrote anything).
RunResult run_in_directory(const std::filesystem::path& directory, std::string deck,
                           const ClimateFile* climate, RunRecord& record);

}  // namespace kem
