#ifndef KEM_RUN_RECORD_H
#define KEM_RUN_RECORD_H
// The run record: which version ran, when, how the run ended and why, and the SHA-256
// digests of the deck and the climate file it read and of the report and the results
// file it wrote. A run that writes its files leaves it beside them as KEM.RUN.json.
#include <string>

#include "kem/export.h"

namespace kem {

struct RunRecord {
  std::string version;         // the kem version that ran
  std::string started;         // UTC, "2026-12-25T07:50:01Z"
  std::string ended;           // UTC
  std::string outcome;         // "completed", "fatal stop", "input error", "output error"
  std::string reason;          // the stop's reason or the error's message; empty on completion
  std::string deck_sha256;     // KEM.INP as the run read it
  std::string climate_file;    // the climate file read, or empty
  std::string climate_sha256;  // its bytes as read
  std::string report_sha256;   // KEM.OUT as written; empty when not known (a report not kept)
  std::string results_sha256;  // KEM.GRP as written
  std::string effects_sha256;  // KEM.EFFECTS.csv as written; empty when it was not written
};

// The record as KEM.RUN.json holds it: a JSON document, one key per line.
KEM_API std::string run_record_json(const RunRecord& record);

}  // namespace kem

#endif  // KEM_RUN_RECORD_H
