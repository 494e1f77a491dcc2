/*
 * Divides a sweep's samples into consecutive ranges and carries one range's results between
 * separate runs through a file. The writer puts down a fixed first line, one line of JSON and the
 * encoded results. The reader goes through them in the same order and compares the JSON with the
 * sweep at hand before it decodes anything. Both sides work out the digests, the seed and the
 * number of samples from the sweep file and its plan, so a change to how one side derives them
 * must be made on the other too.
 */
#include "sweep/sweep_part.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/tool_error.h"
#include "records/new_file.h"
#include "records/sha256.h"
#include "sweep/result_codec.h"

namespace kem::sweep {
namespace {

// The newline is part of the constant, because the reader takes the JSON to start right after
// these bytes.
constexpr std::string_view kFirstLine = "kem sweep part 1\n";

// These words go into the header and come back through keep_samples_named, so the two must use the
// same spelling.
std::string_view keep_name(KeepSamples keep) {
  switch (keep) {
    case KeepSamples::none:
      return "none";
    case KeepSamples::failed:
      return "failed";
    case KeepSamples::all:
      return "all";
  }
  return "none";
}

std::string base_deck_digest(const SweepPlan& plan) {
  return records::sha256_hex(plan.file.base.text(plan.file.base.lines));
}

// The whole text must be digits, with at most a leading minus: "3x", " 3", "+3", an empty text and
// a number too large for int all give none.
std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Only the first slash divides the text, so "1/2/3" fails on "2/3". Since K is at least 1 and N at
// least K, an accepted part never has a count of zero, by which part_range would divide.
std::optional<SweepPart> sweep_part_named(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::optional<int> k = whole_number(text.substr(0, slash));
  const std::optional<int> n = whole_number(text.substr(slash + 1));
  if (!k || !n || *k < 1 || *n < *k) return std::nullopt;
  return SweepPart{*k, *n};
}

// Each part ends where the next begins, so the ranges leave no gap and no overlap. Ten samples in
// 3 parts have bounds 0, 3, 6 and 10, hence counts of 3, 3 and 4. With more parts than samples
// some are empty: 2 samples in 3 parts give counts of 0, 1 and 1.
SampleRange part_range(const SweepPart& part, int samples) {
  const auto bound = [&](int k) {
    // The product is formed in 64 bits, as part number times samples can exceed an int even when
    // the quotient fits.
    return static_cast<int>(static_cast<std::int64_t>(k) * samples / part.count);
  };
  const int first = bound(part.index - 1);
  return {first, bound(part.index) - first};
}

std::filesystem::path write_part_file(const std::filesystem::path& out,
                                      const std::filesystem::path& sweep_file,
                                      const SweepPlan& plan, const PartFile& part) {
  const nlohmann::json header = {
      {"sweep_file_sha256", records::sha256_of_file(sweep_file).value_or("")},
      {"base_deck_sha256", base_deck_digest(plan)},
      {"seed", plan.file.seed},
      {"samples", plan.samples()},
      {"part", part.part.index},
      {"parts", part.part.count},
      {"first", part.range.first},
      {"count", part.range.count},
      {"keep_samples", keep_name(part.keep)},
  };
  std::string bytes(kFirstLine);
  // Without an indent argument dump() writes a single line and escapes newlines inside strings, so
  // the first newline after the JSON is its end.
  bytes += header.dump() + "\n";
  for (std::byte b : encode_results(part.results)) bytes.push_back(static_cast<char>(b));
  const std::filesystem::path path = out / kPartFileName;
  if (std::string error = records::write_whole_file(path, bytes); !error.empty())
    throw app::ToolError("kem sweep: " + error);
  return path;
}

PartFile read_part_file(const std::filesystem::path& dir, const std::filesystem::path& sweep_file,
                        const SweepPlan& plan, std::size_t output_count) {
  const std::filesystem::path path = dir / kPartFileName;
  // Returns the error instead of throwing it, so that each place of use reads as a throw and the
  // compiler sees that control ends there.
  const auto fault = [&](const std::string& why) -> app::ToolError {
    return app::ToolError("kem sweep merge: " + path.string() + ": " + why, 2);
  };
  // Binary mode keeps the encoded results from being altered by newline translation on platforms
  // that do it.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw fault("cannot be read (is it the --out of a sweep run with --part?)");
  std::ostringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  if (bytes.compare(0, kFirstLine.size(), kFirstLine) != 0)
    throw fault("not the results of a part of a sweep");
  const std::size_t end = bytes.find('\n', kFirstLine.size());
  if (end == std::string::npos) throw fault("ends within its header");
  nlohmann::json header;
  try {
    header = nlohmann::json::parse(bytes.substr(kFirstLine.size(), end - kFirstLine.size()));
  } catch (const nlohmann::json::exception&) {
    throw fault("its header cannot be read");
  }
  PartFile part;
  try {
    if (header.at("sweep_file_sha256") != records::sha256_of_file(sweep_file).value_or(""))
      throw fault("a part of another sweep file than " + sweep_file.string());
    if (header.at("base_deck_sha256") != base_deck_digest(plan))
      throw fault("run on another base deck than " + plan.file.base.display_name);
    if (header.at("seed") != plan.file.seed || header.at("samples") != plan.samples())
      throw fault("a part of a sweep with another seed or number of samples");
    part.part = {header.at("part").get<int>(), header.at("parts").get<int>()};
    part.range = {header.at("first").get<int>(), header.at("count").get<int>()};
    const SampleRange expected = part_range(part.part, plan.samples());
    if (part.part.index < 1 || part.part.count < part.part.index ||
        part.range.first != expected.first || part.range.count != expected.count)
      throw fault("its part and samples do not agree");
    // An unknown word counts as none, whereas a missing key or a value that is not a string is
    // refused by the handler below.
    part.keep = keep_samples_named(header.at("keep_samples").get<std::string>())
                    .value_or(KeepSamples::none);
  } catch (const nlohmann::json::exception&) {
    throw fault("its header lacks a value or holds one of the wrong kind");
  }
  try {
    const auto* first = reinterpret_cast<const std::byte*>(bytes.data() + end + 1);
    part.results =
        decode_results({first, bytes.size() - end - 1}, static_cast<std::size_t>(part.range.count));
  } catch (const std::runtime_error& e) {
    throw fault(e.what());
  }
  // summarise indexes the outputs of completed samples without a bounds check, so their number
  // must be right here. Other samples may hold fewer, which samples_csv fills with blank cells.
  for (const SampleResult& r : part.results) {
    if (r.outcome == SampleOutcome::completed && r.outputs.size() != output_count)
      throw fault("its samples hold another number of outputs than the sweep's");
  }
  return part;
}

}  // namespace kem::sweep
