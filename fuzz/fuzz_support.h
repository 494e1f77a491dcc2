#pragma once
// What the fuzz targets share: one scratch directory per process for the files a target
// writes, and writing an input into it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kem::fuzz {

// A fresh directory of this process under $TMPDIR (or /tmp), removed at exit. Fuzzing
// with several jobs gives every process its own.
const std::filesystem::path& scratch_directory();

// Creates or replaces `path` with the bytes given; aborts when the file cannot be written
// (the fuzzer would otherwise test nothing).
void write_file(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);
void write_file(const std::filesystem::path& path, std::string_view text);

// A file of the source tree, such as "data/climate/INFIL.HS", read whole.
std::string read_source_file(std::string_view relative);

// Aborts with a message: a broken property of a run, reported by libFuzzer as a crash.
[[noreturn]] void fail(std::string_view what, std::string_view detail);

}  // namespace kem::fuzz
