// One part of a sweep split for a batch scheduler's job array (`kem sweep FILE --part K/N`):
// part K of N runs the samples from (K-1)n/N up to Kn/N (0-based, rounded down), and
// writes their results into DIR/sweep-part.dat for `kem sweep merge` to gather:
//   a first line "kem sweep part 1", then one line of JSON (the sweep file's SHA-256,
//   the base deck's, the seed, the number of samples, the part and the number of parts,
//   the first sample and the count of the part's samples, and the --keep-samples
//   choice), then the part's sample results in the layout of the MPI
//   build's messages (result_codec.h).
// The results of the merged parts are those of one sweep over all samples, to the byte.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "sweep/sample_runner.h"
#include "sweep/sweep_plan.h"

namespace kem::sweep {

inline constexpr const char* kPartFileName = "sweep-part.dat";

struct SweepPart {
  int index = 1;  // K, from 1
  int count = 1;  // N
};

// "K/N" with 1 <= K <= N; none for any other text.
std::optional<SweepPart> sweep_part_named(std::string_view text);

// The first sample (0-based) and the number of samples of a part.
struct SampleRange {
  int first = 0;
  int count = 0;
};
SampleRange part_range(const SweepPart& part, int samples);

struct PartFile {
  SweepPart part;
  SampleRange range;
  KeepSamples keep = KeepSamples::none;
  std::vector<SampleResult> results;  // of samples first, first + 1, ...
};

// Writes the part's file into `out`; returns its path. A ToolError when it cannot be
// written.
std::filesystem::path write_part_file(const std::filesystem::path& out,
                                      const std::filesystem::path& sweep_file,
                                      const SweepPlan& plan, const PartFile& part);

// Reads DIR/sweep-part.dat, checked against the sweep it is to be merged into: a
// ToolError (status 2) naming the file for one of another sweep file, base deck, seed or
// number of samples or outputs, and for one that cannot be read.
PartFile read_part_file(const std::filesystem::path& dir, const std::filesystem::path& sweep_file,
                        const SweepPlan& plan, std::size_t output_count);

}  // namespace kem::sweep
