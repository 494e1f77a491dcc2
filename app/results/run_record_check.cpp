// The run record KEM.RUN.json read back and checked against the deck and the results
// file as they stand now.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/tool_error.h"
#include "records/sha256.h"
#include "results/results_file.h"

namespace kem::app {
namespace {

// A missing key and a value that is not a string both give an empty string, so a record with gaps
// does not throw here.
std::string text_of(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string digest_of(const nlohmann::json& record, const char* file) {
  const auto it = record.find(file);
  return it != record.end() && it->is_object() ? text_of(*it, "sha256") : std::string();
}

}  // namespace

// Three outcomes are kept apart: nullopt when there is no record, a ToolError when it is
// unreadable or its digests disagree, and the provenance when both digests match. The deck is
// compared before the results, so when both differ the message is about the deck.
std::optional<Provenance> check_run_record(const std::filesystem::path& run_directory,
                                           std::string_view deck_sha256, std::string_view results) {
  const std::filesystem::path path = run_directory / "KEM.RUN.json";
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling link counts as a record that is present
  // and fails at the read below instead of passing for a run without one.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  nlohmann::json record;
  try {
    record = nlohmann::json::parse(bytes.str());
  } catch (const nlohmann::json::exception&) {
    // A null value is not an object, so text that does not parse joins the test below, together
    // with a file that could not be opened and JSON of another shape.
    record = nullptr;
  }
  if (!in || !record.is_object())
    throw ToolError("KEM.RUN.json: cannot read the run record (it is not the record a run writes)");
  Provenance provenance;
  provenance.kem_version = text_of(record, "kem_version");
  provenance.ended = text_of(record, "ended");
  provenance.deck_sha256 = digest_of(record, "deck");
  provenance.results_sha256 = digest_of(record, "results");
  // The climate entry is optional: without it both fields keep their defaults and the record is
  // still accepted.
  if (const auto climate = record.find("climate_file");
      climate != record.end() && climate->is_object()) {
    provenance.climate_file = text_of(*climate, "name");
    provenance.climate_sha256 = text_of(*climate, "sha256");
  }
  if (provenance.deck_sha256 != deck_sha256) {
    throw ToolError(
        "KEM.INP was changed after the run that wrote KEM.GRP (its SHA-256 is not the one in "
        "KEM.RUN.json): run the deck again");
  }
  // A record without a results digest left an empty string above, which equals no hexadecimal
  // digest, so it is refused in the same way as a wrong one.
  if (provenance.results_sha256 != records::sha256_hex(results)) {
    throw ToolError(
        "KEM.GRP is not the results file the run wrote (its SHA-256 is not the one in "
        "KEM.RUN.json): run the deck again");
  }
  return provenance;
}

}  // namespace kem::app
