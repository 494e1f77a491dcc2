#include "records/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "records/new_file.h"

namespace kem::records {
namespace {

constexpr int kLockAttempts = 16;

// The process id the holder wrote, or empty while it has not written it yet.
std::string holder_of(int fd) {
  char text[32];
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return {};
  std::string pid(text, static_cast<std::size_t>(n));
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  for (char c : pid)
    if (c < '0' || c > '9') return {};
  return pid;
}

}  // namespace

std::string DirectoryLock::acquire(const std::filesystem::path& directory) {
  release();
  const std::filesystem::path path = directory / kLockFileName;
  // A holder removes the file as it lets go; one who opened it just before then finds,
  // once it holds the lock, that the name is no longer its file, and tries again.
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Another user's lock file locks as well when it can only be read.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ELOOP)
        return path.string() + ": a link; the lock file must be a file of its own";
      return {};  // no file can be made there: the run fails at its own files
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return path.string() + ": not a regular file; the lock file must be a file of its own";
    }
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      const int error = errno;
      const std::string holder = holder_of(fd);
      ::close(fd);
      if (error != EWOULDBLOCK) return path.string() + ": cannot lock: " + system_reason(error);
      return directory.string() + ": in use by another run (" +
             (holder.empty() ? std::string("a process") : "process " + holder) + " holds " +
             path.string() + ")";
    }
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
      ::close(fd);
      continue;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && !write_all(fd, pid.data(), pid.size())) {
      // The id is a courtesy to the one refused; the lock holds without it.
    }
    fd_ = fd;
    path_ = path;
    return {};
  }
  return directory.string() + ": in use by another run (the lock file " + path.string() +
         " keeps being replaced)";
}

void DirectoryLock::release() {
  if (fd_ < 0) return;
  // Removed while still held, so no one can hold the file that is removed.
  ::unlink(path_.c_str());
  ::close(fd_);  // closing the descriptor releases the lock
  fd_ = -1;
}

}  // namespace kem::records
