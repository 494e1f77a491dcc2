#include "records/output_unit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "records/errors.h"
#include "records/new_file.h"

namespace kem::records {
namespace {
// The buffer goes to the file once it holds this much.
constexpr std::size_t kFlushSize = 1 << 16;
}  // namespace

OutputUnit::~OutputUnit() {
  // A failing disk cannot be reported from a destructor: the run's owner closes its units
  // and sees the failure; a unit left open here was abandoned by a stop that is reported.
  if (fd_ >= 0) {
    if (!buffer_.empty() && write_all(fd_, buffer_.data(), buffer_.size()))
      written_ += buffer_.size();
    ::close(fd_);
  }
}

void OutputUnit::open(const std::filesystem::path& path, std::string display_name) {
  abandon();
  path_ = path;
  display_name_ = std::move(display_name);
  buffer_.clear();
  written_ = 0;
  before_last_flush_ = 0;
  inode_ = 0;
  lines_written_ = 0;
  fd_ = create_new_file(path);
  if (fd_ < 0) {
    const int error = errno;
    throw OutputError(path_.string() + ": cannot create: " + system_reason(error));
  }
  struct stat st {};
  inode_ = ::fstat(fd_, &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
  buffer_.reserve(kFlushSize + 4096);
}

void OutputUnit::close() {
  if (fd_ < 0) return;
  flush();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    throw OutputError(path_.string() + ": cannot write: " + system_reason(error));
  }
}

void OutputUnit::abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

void OutputUnit::withdraw_tail() {
  const std::size_t keep = buffer_.empty() ? before_last_flush_ : written_;
  if (fd_ >= 0) {
    buffer_.clear();
    if (::ftruncate(fd_, static_cast<off_t>(keep)) == 0) written_ = keep;
    return;
  }
  if (path_.empty() || written_ == 0) return;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_ino) == inode_ &&
      ::ftruncate(fd, static_cast<off_t>(keep)) == 0) {
    written_ = keep;
  }
  ::close(fd);
}

void OutputUnit::write(const Format& format, std::span<const Value> values) {
  if (guard_report_ != nullptr) {
    for (const Value& v : values) {
      if (v.kind() == Value::Kind::real && !std::isfinite(v.real())) {
        refuse_non_finite(values);
        return;
      }
    }
  }
  lines_written_ +=
      discarding_ ? count_records(format, values.size()) : render(format, values, buffer_);
  if (fd_ >= 0 && buffer_.size() >= kFlushSize) flush();
}

void OutputUnit::flush() {
  if (fd_ < 0 || buffer_.empty()) return;
  if (!write_all(fd_, buffer_.data(), buffer_.size())) fail("write", errno);
  before_last_flush_ = written_;
  written_ += buffer_.size();
  buffer_.clear();
}

void OutputUnit::fail(const char* what, int error) {
  // What went out of the failed buffer is cut off, so the file ends after a whole buffer
  // and never with a record written after the failure.
  const int fd = fd_;
  fd_ = -1;
  buffer_.clear();
  before_last_flush_ = written_;
  if (::ftruncate(fd, static_cast<off_t>(written_)) != 0) {
    // A device such as /dev/full cannot be cut; its contents are not a file's.
  }
  ::close(fd);
  throw OutputError(path_.string() + ": cannot " + what + ": " + system_reason(error));
}

}  // namespace kem::records
