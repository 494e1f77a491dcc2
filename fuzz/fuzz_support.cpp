/*
 * Gives the fuzz targets their file access and a common way to stop on a failure. The first call
 * of scratch_directory creates the directory and later calls return the same path, so a file left
 * by one input stays for the next until it is overwritten. A file that cannot be opened or written
 * ends in fail, which does not return.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace kem::fuzz {
namespace {

std::filesystem::path make_scratch_directory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kem-fuzz-XXXXXX";
  // mkdtemp replaces the six X's in place, so pattern then holds the created name.
  if (mkdtemp(pattern.data()) == nullptr) fail("cannot create a scratch directory", pattern);
  return pattern;
}

void remove_scratch_directory() {
  std::error_code ec;
  std::filesystem::remove_all(scratch_directory(), ec);
}

}  // namespace

const std::filesystem::path& scratch_directory() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = make_scratch_directory();
    std::atexit(remove_scratch_directory);
    return d;
  }();
  return dir;
}

void write_file(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) fail("cannot create", path.string());
  // An empty input skips the write but still leaves an empty file.
  if (size > 0 && std::fwrite(data, 1, size, f) != size) fail("cannot write", path.string());
  // Buffered bytes may reach the disk only here, so a full disk can first show at the close.
  if (std::fclose(f) != 0) fail("cannot close", path.string());
}

void write_file(const std::filesystem::path& path, std::string_view text) {
  write_file(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string read_source_file(std::string_view relative) {
  const std::filesystem::path path = std::filesystem::path(KEM_SOURCE_DIR) / relative;
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read", path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void fail(std::string_view what, std::string_view detail) {
  // The views need not end in a NUL, so the precision bounds each one; a NUL inside the detail
  // cuts the message short.
  std::fprintf(stderr, "fuzz: %.*s: %.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  // abort runs no exit handlers, so the scratch files stay on disk.
  std::abort();
}

}  // namespace kem::fuzz
