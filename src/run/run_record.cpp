/*
 * Forms the run record as JSON text by hand and writes it into the run directory. write_run_record
 * passes the text of run_record_json to the whole-file writer and hands back its error message.
 * Values go through json_string, or through or_null where an empty field means there is nothing to
 * record. No state is kept between calls, so the caller must fill the record, including both times
 * from utc_now, before writing it.
 */
#include "run/run_record.h"

#include <cstdio>
#include <ctime>

#include "records/new_file.h"

namespace kem {
namespace {

// A JSON string: quotes, backslashes and control characters escaped; other bytes as they
// are (the deck's bytes may not be UTF-8, so every byte of 0x80 and above is escaped as
// the Latin-1 character of its code).
std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // The unsigned value is needed for the range tests: where char is signed, byte 0xE9 would be
    // negative.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b >= 0x80) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(b));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The null is written without quotes, so readers can tell an absent value from a string.
std::string or_null(const std::string& text) {
  return text.empty() ? "null" : json_string(text);
}

}  // namespace

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string run_record_json(const RunRecord& r) {
  std::string json = "{\n";
  json += "  \"kem_version\": " + json_string(r.version) + ",\n";
  json += "  \"started\": " + json_string(r.started) + ",\n";
  json += "  \"ended\": " + json_string(r.ended) + ",\n";
  json += "  \"outcome\": " + json_string(r.outcome) + ",\n";
  json += "  \"reason\": " + or_null(r.reason) + ",\n";
  json += "  \"deck\": {\"name\": \"KEM.INP\", \"sha256\": " + or_null(r.deck_sha256) + "},\n";
  json += "  \"climate_file\": ";
  // Without a climate file name the whole object is null, and any digest in the record is left
  // out.
  json += r.climate_file.empty() ? std::string("null")
                                 : "{\"name\": " + json_string(r.climate_file) +
                                       ", \"sha256\": " + or_null(r.climate_sha256) + "}";
  json += ",\n";
  json += "  \"report\": {\"name\": \"KEM.OUT\", \"sha256\": " + or_null(r.report_sha256) + "},\n";
  json +=
      "  \"results\": {\"name\": \"KEM.GRP\", \"sha256\": " + or_null(r.results_sha256) + "},\n";
  json += "  \"effects\": ";
  json +=
      r.effects_sha256.empty()
          ? std::string("null")
          : "{\"name\": \"KEM.EFFECTS.csv\", \"sha256\": " + json_string(r.effects_sha256) + "}";
  json += "\n";
  return json + "}\n";
}

std::string write_run_record(const std::filesystem::path& directory, const RunRecord& record) {
  return records::write_whole_file(directory / kRunRecordName, run_record_json(record));
}

}  // namespace kem
