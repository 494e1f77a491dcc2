#pragma once
// SHA-256 digests of the files of a run, in lower-case hexadecimal, by OpenSSL's EVP.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kem::records {

// A digest formed piece by piece, as the bytes of a file go out.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void add(const void* data, std::size_t size);
  // The digest of everything added so far (64 hexadecimal digits); more may be added
  // after. None when the library failed.
  std::optional<std::string> hex() const;

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// The digest of `bytes`: 64 hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

// The digest of the regular file at `path` (a link is not followed); none when it cannot
// be read.
std::optional<std::string> sha256_of_file(const std::filesystem::path& path);

}  // namespace kem::records
