/*
 * Adds a run's health effects by nuclide to its results, but only when the run record vouches for
 * the file that holds them. The digest in KEM.RUN.json decides: without one the results pass
 * through unchanged, and with one the CSV must exist and match it before it is parsed. The same
 * bytes are hashed and parsed, so the table comes from exactly the text that was checked. Failures
 * of reading, matching or parsing reach the caller as ToolError.
 */
#include "results/effects_table.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tool_error.h"
#include "records/sha256.h"
#include "run/effects_reader.h"

namespace kem::app {
namespace {

// Binary mode keeps line endings as they are on disk, which the digest depends on. An empty file
// gives an empty string: the stream tested below fails when the file cannot be opened, not when it
// holds nothing.
std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) throw ToolError(path.string() + ": cannot read the effects file");
  return bytes.str();
}

// The effects file's digest in the run record, or empty when the record names none.
std::string recorded_digest(const std::filesystem::path& run_directory) {
  const std::filesystem::path path = run_directory / "KEM.RUN.json";
  std::error_code ec;
  // Looks at the link itself and not its target, so a dangling link counts as a record and then
  // fails to read, instead of passing for a run without one.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return {};
  // With exceptions turned off, malformed JSON gives a discarded value, which is not an object and
  // so ends in the empty return below.
  nlohmann::json record = nlohmann::json::parse(read_bytes(path), nullptr, false);
  if (!record.is_object()) return {};
  const auto effects = record.find("effects");
  if (effects == record.end() || !effects->is_object()) return {};
  const auto digest = effects->find("sha256");
  return digest != effects->end() && digest->is_string() ? digest->get<std::string>()
                                                         : std::string();
}

}  // namespace

Table parse_effects(std::string_view text, std::string_view file_name) {
  try {
    return parse_effects_text(text, file_name);
  } catch (const ResultsError& error) {
    throw ToolError(error.what());
  }
}

std::optional<Table> read_effects(const std::filesystem::path& run_directory) {
  const std::string digest = recorded_digest(run_directory);
  // Decided before the CSV is looked for, so a KEM.EFFECTS.csv that no record names is ignored.
  if (digest.empty()) return std::nullopt;
  const std::filesystem::path path = run_directory / "KEM.EFFECTS.csv";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    throw ToolError(
        "KEM.EFFECTS.csv, which the run wrote beside KEM.GRP, is missing: run the deck again");
  }
  const std::string text = read_bytes(path);
  if (records::sha256_hex(text) != digest) {
    throw ToolError(
        "KEM.EFFECTS.csv is not the effects file the run wrote (its SHA-256 is not the one in "
        "KEM.RUN.json): run the deck again");
  }
  return parse_effects(text);
}

ResultsTables with_effects(ResultsTables results, const std::filesystem::path& run_directory) {
  std::optional<Table> effects = read_effects(run_directory);
  if (!effects) return results;
  // A copy, since the results expose their tables read-only; the new object is built from it with
  // the same run information.
  std::vector<Table> tables = results.tables();
  place_effects_table(tables, std::move(*effects));
  return ResultsTables(results.run(), std::move(tables));
}

}  // namespace kem::app
