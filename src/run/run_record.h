#pragma once
// The run record KEM.RUN.json: written at the end of every run that replaced KEM.OUT and
// KEM.GRP (completed, fatal stop, input or output error), it says which version ran,
// when, how the run ended and why, and the SHA-256 digests of the deck and the climate
// file it read and of the report, the results file and the effects file it wrote. Readers
// of the results check the deck and the results file against it.
#include <filesystem>
#include <string>

#include "kem/run_record.h"

namespace kem {

inline constexpr const char* kRunRecordName = "KEM.RUN.json";

// The current time in UTC as "YYYY-MM-DDTHH:MM:SSZ".
std::string utc_now();

// Writes DIR/KEM.RUN.json whole (under a temporary name, renamed into place); empty on
// success, else the message "DIR/KEM.RUN.json: cannot write: REASON".
std::string write_run_record(const std::filesystem::path& directory, const RunRecord& record);

}  // namespace kem
