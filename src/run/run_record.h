#pragma once
// The run record KEM.RUN.json: written at the end of every run that replaced KEM.OUT and
// KEM.GRP (completed, fatal stop, input or output error), it says which version ran,
// when, how the run ended and why, and the SHA-256 digests of the deck and the climate
// file it read and of the report, the results file and the effects file it wrote. Readers
// of the results check the deck and the results file against it.
#include <filesystem>
#include <string>

namespace kem {

inline constexpr const char* kRunRecordName = "KEM.RUN.json";

struct RunRecord {
  std::string version;         // the kem version that ran
  std::string started;         // UTC, "2026-12-25T07:50:01Z"
  std::string ended;           // UTC
  std::string outcome;         // "completed", "fatal stop", "input error", "output error"
  std::string reason;          // the stop's reason or the error's message; empty on completion
  std::string deck_sha256;     // KEM.INP as the run read it
  std::string climate_file;    // the climate file read, or empty
  std::string climate_sha256;  // its bytes as read
  std::string report_sha256;   // KEM.OUT as written; empty when it cannot be read back
  std::string results_sha256;  // KEM.GRP as written
  std::string effects_sha256;  // KEM.EFFECTS.csv as written; empty when it was not written
};

// The current time in UTC as "YYYY-MM-DDTHH:MM:SSZ".
std::string utc_now();

// The record as a JSON document (one key per line).
std::string run_record_json(const RunRecord& record);

// Writes DIR/KEM.RUN.json whole (under a temporary name, renamed into place); empty on
// success, else the message "DIR/KEM.RUN.json: cannot write: REASON".
std::string write_run_record(const std::filesystem::path& directory, const RunRecord& record);

}  // namespace kem
