/*
 * Collects pieces in one buffer while a second is hashed and written behind. The buffers are
 * swapped only after a wait, so bytes reach the file and the digest in the order appended.
 * sha256() does not wait or flush, so it covers every piece only once commit() has run.
 */
#include "records/whole_file_writer.h"

#include <unistd.h>

#include <cerrno>

#include "records/new_file.h"

namespace kem::records {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 17;

std::string cannot_write(const std::filesystem::path& path, int error) {
  return path.string() + ": cannot write: " + system_reason(error);
}

}  // namespace

WholeFileWriter::WholeFileWriter(std::filesystem::path path)
    : path_(std::move(path)), temporary_(temporary_name_beside(path_)) {
  fd_ = create_new_file(temporary_);
  // Zero means no failure in error_, so EIO stands in when errno was not set.
  if (fd_ < 0) error_ = errno != 0 ? errno : EIO;
  buffer_.reserve(kBufferBytes);
  in_flight_.reserve(kBufferBytes);
}

WholeFileWriter::~WholeFileWriter() {
  // A job may still be writing to the descriptor that is closed next.
  behind_.wait();
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temporary_.c_str());
  }
}

void WholeFileWriter::put_out(std::string_view bytes) {
  // The digest is of every piece appended, whether or not the file could take it.
  digest_.add(bytes.data(), bytes.size());
  if (error_ == 0 && !write_all(fd_, bytes.data(), bytes.size())) error_ = errno;
}

void WholeFileWriter::hand_over() {
  behind_.wait();
  std::swap(buffer_, in_flight_);
  buffer_.clear();
  behind_.hand_over([this] { put_out(in_flight_); });
}

void WholeFileWriter::append(std::string_view piece) {
  // With 131000 of the 131072 bytes held, a 100-byte piece sends the held bytes off first and then
  // starts the empty buffer.
  if (buffer_.size() + piece.size() > kBufferBytes) {
    if (!buffer_.empty()) hand_over();
    if (piece.size() >= kBufferBytes) {  // a long piece goes out as it stands
      behind_.wait();
      put_out(piece);
      return;
    }
  }
  buffer_.append(piece);
}

std::string WholeFileWriter::commit() {
  behind_.wait();
  put_out(buffer_);
  buffer_.clear();
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    // This tells the destructor that there is nothing left to close or unlink.
    fd_ = -1;
    if (error_ != 0) ::unlink(temporary_.c_str());
  }
  if (error_ != 0) return cannot_write(path_, error_);
  return rename_into_place(temporary_, path_);
}

std::string WholeFileWriter::sha256() const {
  return digest_.hex().value_or("");
}

}  // namespace kem::records
