/*
 * Puts output at a name by replacing what stands there instead of writing through it.
 * create_new_file clears the name and creates the file exclusively; write_all then fills the
 * descriptor. write_whole_file chains these under a temporary name, closes, and lets
 * rename_into_place publish the result, so a failure before the rename leaves the old file at the
 * name untouched. Failures travel as errno up to the functions that return a message.
 */
#include "records/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kem::records {
namespace {

// Attempts at creating the name when something else keeps putting a file there.
constexpr int kCreateAttempts = 8;

std::string cannot_write(const std::filesystem::path& path, int error) {
  return path.string() + ": cannot write: " + system_reason(error);
}

// A descriptor that holds the regular file `st` found at `path` (a reference, not opened
// for reading or writing), or -1 when the name no longer leads to it.
int keep_open(const std::filesystem::path& path, const struct stat& st) {
  const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat held {};
  // The name may have been replaced since the lstat, so device and inode must both match before
  // the descriptor is accepted.
  if (::fstat(fd, &held) != 0 || held.st_ino != st.st_ino || held.st_dev != st.st_dev) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string system_reason(int error) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not lie in the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text != nullptr ? std::string(text) : "error " + std::to_string(error);
}

int create_new_file(const std::filesystem::path& path, int* previous) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return -1;
      }
      // Opened before the unlink, since afterwards the name no longer leads to the file. A
      // descriptor kept by an earlier attempt is not overwritten, which would leak it.
      if (previous != nullptr && *previous < 0 && S_ISREG(st.st_mode))
        *previous = keep_open(path, st);
      if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    } else if (errno != ENOENT) {
      return -1;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // O_EXCL gives EEXIST when something took the name after the unlink; that alone is worth
    // another attempt.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool write_all(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A zero return sets no errno, so one is supplied; retrying could loop forever.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    // A write may be partial: if 4 of 10 bytes go out, the next call starts at offset 4 with 6
    // left.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::filesystem::path temporary_name_beside(const std::filesystem::path& path) {
  // The process id separates processes and the atomic counter separates threads and successive
  // calls within one.
  static std::atomic<unsigned> counter{0};
  const std::string name = "." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                           "-" + std::to_string(counter.fetch_add(1));
  return path.parent_path() / name;
}

std::string rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to) {
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    ::unlink(from.c_str());
    return cannot_write(to, EISDIR);
  }
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    // Saved first, because the unlink may overwrite errno.
    const int error = errno;
    ::unlink(from.c_str());
    return cannot_write(to, error);
  }
  return {};
}

std::string write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path temporary = temporary_name_beside(path);
  const int fd = create_new_file(temporary);
  if (fd < 0) return cannot_write(path, errno);
  if (!write_all(fd, bytes.data(), bytes.size())) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return cannot_write(path, error);
  }
  // Some file systems report a failed write at close, so this is checked before the rename
  // replaces the old file.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return cannot_write(path, error);
  }
  return rename_into_place(temporary, path);
}

}  // namespace kem::records
