#include "records/output_unit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "records/errors.h"
#include "records/new_file.h"

namespace kem::records {
namespace {
// The buffer goes to the file once it holds this much. Each hand-over to the thread that
// writes behind the run costs a wake-up (tens of microseconds on a virtual machine), so
// the buffers are large enough that a report of megabytes needs few, and small enough
// that the two of each unit keep a run well within its memory.
constexpr std::size_t kFlushSize = 1 << 17;

// The files that stood at output names, being closed beside the runs of this process; a
// full disk may be waiting for any of them. Never destroyed, so that no thread outlives it.
struct FilesBeingFreed {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
};
FilesBeingFreed& files_being_freed() {
  static auto* files = new FilesBeingFreed;
  return *files;
}

// Closes `fd` and counts it freed.
void free_file(int fd) {
  ::close(fd);
  FilesBeingFreed& files = files_being_freed();
  {
    const std::lock_guard lock(files.mutex);
    --files.count;
  }
  files.changed.notify_all();
}

// Waits until every file being freed in this process is.
void wait_for_files_being_freed() {
  FilesBeingFreed& files = files_being_freed();
  std::unique_lock lock(files.mutex);
  files.changed.wait(lock, [&] { return files.count == 0; });
}
}  // namespace

OutputUnit::~OutputUnit() {
  // A failing disk cannot be reported from a destructor: the run's owner closes its units
  // and sees the failure; a unit left open here was abandoned by a stop that is reported.
  behind_.wait();
  if (fd_ >= 0) {
    if (in_flight_error_ == 0 && !buffer_.empty() && write_all(fd_, buffer_.data(), buffer_.size()))
      written_ += buffer_.size();
    ::close(fd_);
  }
  end_freeing();
}

void OutputUnit::end_freeing() {
  if (freeing_.joinable()) freeing_.join();
}

void OutputUnit::open(const std::filesystem::path& path, std::string display_name) {
  abandon();
  path_ = path;
  display_name_ = std::move(display_name);
  buffer_.clear();
  in_flight_error_ = 0;
  written_ = 0;
  before_last_flush_ = 0;
  inode_ = 0;
  lines_written_ = 0;
  digest_.reset();
  int previous = -1;
  fd_ = create_new_file(path, &previous);
  if (fd_ < 0) {
    const int error = errno;
    if (previous >= 0) ::close(previous);
    throw OutputError(path_.string() + ": cannot create: " + system_reason(error));
  }
  if (previous >= 0) {
    {
      const std::lock_guard lock(files_being_freed().mutex);
      ++files_being_freed().count;
    }
    try {
      freeing_ = std::thread([previous] { free_file(previous); });
    } catch (const std::system_error&) {
      free_file(previous);  // no thread to spare: closed here
    }
  }
  digest_.emplace();
  struct stat st {};
  inode_ = ::fstat(fd_, &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
  buffer_.reserve(kFlushSize + 4096);
  in_flight_.reserve(kFlushSize + 4096);
}

void OutputUnit::close() {
  finish_pending();
  end_freeing();
  if (fd_ < 0) return;
  // The last buffer goes out here: nothing is left to render beside it.
  if (!buffer_.empty()) {
    const int error = put_out(buffer_);
    buffer_.clear();
    if (error != 0) fail("write", error);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    throw OutputError(path_.string() + ": cannot write: " + system_reason(error));
  }
}

void OutputUnit::abandon() {
  behind_.wait();
  in_flight_error_ = 0;
  end_freeing();
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

void OutputUnit::withdraw_tail() {
  behind_.wait();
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
  finish_pending();
  // The full buffer becomes the one in flight; the run goes on in the emptied buffer that
  // went out before, which keeps its room.
  std::swap(buffer_, in_flight_);
  buffer_.clear();
  behind_.hand_over([this] { in_flight_error_ = put_out(in_flight_); });
}

void OutputUnit::finish_pending() {
  behind_.wait();
  if (in_flight_error_ == 0) return;
  const int error = in_flight_error_;
  in_flight_error_ = 0;
  fail("write", error);
}

int OutputUnit::put_out(const std::string& bytes) {
  if (!write_all(fd_, bytes.data(), bytes.size())) {
    const int error = errno;
    // A full disk may only be waiting for the files that stood at the output names to be
    // freed: once they are, the buffer is written again from its start.
    if (error != ENOSPC && error != EDQUOT) return error;
    end_freeing();
    wait_for_files_being_freed();
    if (::ftruncate(fd_, static_cast<off_t>(written_)) != 0 ||
        ::lseek(fd_, static_cast<off_t>(written_), SEEK_SET) < 0)
      return error;
    if (!write_all(fd_, bytes.data(), bytes.size())) return errno;
  }
  digest_->add(bytes.data(), bytes.size());
  before_last_flush_ = written_;
  written_ += bytes.size();
  return 0;
}

std::string OutputUnit::sha256() const {
  return digest_ ? digest_->hex().value_or(std::string()) : std::string();
}

void OutputUnit::fail(const char* what, int error) {
  // What went out of the failed buffer is cut off, so the file ends after a whole buffer
  // and never with a record written after the failure.
  end_freeing();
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
