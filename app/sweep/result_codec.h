// Sample results as bytes, so that the ranks of the MPI build can send theirs to rank 0:
// per result its outcome, its outputs and its message, in a fixed little-endian layout
// the same on every host.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "sweep/sample_runner.h"

namespace kem::sweep {

std::vector<std::byte> encode_results(std::span<const SampleResult> results);
// The results of `bytes`, which must hold exactly `count` of them; a malformed buffer is
// a std::runtime_error.
std::vector<SampleResult> decode_results(std::span<const std::byte> bytes, std::size_t count);

}  // namespace kem::sweep
