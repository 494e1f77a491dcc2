#pragma once
// SHA-256 digests of the files of a run, in lower-case hexadecimal, by OpenSSL's EVP.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kem::records {

// The digest of `bytes`: 64 hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

// The digest of the regular file at `path` (a link is not followed); none when it cannot
// be read.
std::optional<std::string> sha256_of_file(const std::filesystem::path& path);

}  // namespace kem::records
