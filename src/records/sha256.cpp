/*
 * Hashes bytes piece by piece through an OpenSSL digest context and gives the result as
 * hexadecimal text. A failure in setup or in an update clears one flag kept beside the context;
 * later updates are then skipped and the digest comes back as none. The string and file helpers
 * both feed this same class.
 */
#include "records/sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace kem::records {
namespace {

// Lower-case hexadecimal of a finished digest.
std::string hex_of(const unsigned char* digest, unsigned int length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // The high half goes first: byte 0x3A gives '3' (0x3A >> 4 is 3), then 'a' (0x3A & 0x0F is
    // 10).
    text += kDigits[digest[i] >> 4];
    text += kDigits[digest[i] & 0x0F];
  }
  return text;
}

}  // namespace

struct Sha256::Context {
  Context() : context(EVP_MD_CTX_new()) {
    if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) ok = false;
  }
  // EVP_MD_CTX_free accepts null, so a failed allocation needs no check here.
  ~Context() { EVP_MD_CTX_free(context); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  EVP_MD_CTX* context;
  bool ok = true;
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {}

Sha256::~Sha256() = default;

void Sha256::add(const void* data, std::size_t size) {
  if (context_->ok && EVP_DigestUpdate(context_->context, data, size) != 1) context_->ok = false;
}

std::optional<std::string> Sha256::hex() const {
  if (!context_->ok) return std::nullopt;
  // The digest is finished on a copy, so that more can be added to this one.
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const bool done = copy != nullptr && EVP_MD_CTX_copy_ex(copy, context_->context) == 1 &&
                    EVP_DigestFinal_ex(copy, digest, &length) == 1;
  EVP_MD_CTX_free(copy);
  if (!done) return std::nullopt;
  return hex_of(digest, length);
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 digest;
  digest.add(bytes.data(), bytes.size());
  // A library failure becomes an empty string here, since this function has no other way to report
  // it.
  return digest.hex().value_or(std::string());
}

std::optional<std::string> sha256_of_file(const std::filesystem::path& path) {
  // O_NOFOLLOW refuses a link only as the last component of the path; links among its parent
  // directories are still followed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  Sha256 digest;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A signal that came before any data was read is no failure, so the read is repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    digest.add(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return digest.hex();
}

}  // namespace kem::records
