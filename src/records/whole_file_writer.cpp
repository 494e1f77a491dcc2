#include "records/whole_file_writer.h"

#include <unistd.h>

#include <cerrno>

#include "records/new_file.h"

namespace kem::records {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

std::string cannot_write(const std::filesystem::path& path, int error) {
  return path.string() + ": cannot write: " + system_reason(error);
}

}  // namespace

WholeFileWriter::WholeFileWriter(std::filesystem::path path)
    : path_(std::move(path)), temporary_(temporary_name_beside(path_)) {
  fd_ = create_new_file(temporary_);
  if (fd_ < 0) error_ = errno != 0 ? errno : EIO;
  buffer_.reserve(kBufferBytes);
}

WholeFileWriter::~WholeFileWriter() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temporary_.c_str());
  }
}

bool WholeFileWriter::flush() {
  if (error_ == 0 && !write_all(fd_, buffer_.data(), buffer_.size())) error_ = errno;
  buffer_.clear();
  return error_ == 0;
}

void WholeFileWriter::append(std::string_view piece) {
  digest_.add(piece.data(), piece.size());
  if (error_ != 0) return;
  if (buffer_.size() + piece.size() > kBufferBytes) {
    if (!flush()) return;
    if (piece.size() >= kBufferBytes) {
      if (!write_all(fd_, piece.data(), piece.size())) error_ = errno;
      return;
    }
  }
  buffer_.append(piece);
}

std::string WholeFileWriter::commit() {
  if (error_ == 0) flush();
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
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
