#pragma once
// One run at a time in a directory: an exclusive lock (flock) on the file ".kem.lock" in
// it, which the system releases when the holder ends, however it ends. The holder writes
// its process id into the file, so the one refused can name it, and removes the file as
// it lets go (a holder that was killed leaves it, and the next run takes it over).
#include <filesystem>
#include <string>

namespace kem::records {

inline constexpr const char* kLockFileName = ".kem.lock";

class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock() { release(); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Takes the lock of `directory` without waiting. Returns empty when it is held now (or
  // when no lock file can be made there, so that nothing can be written there either and
  // the run fails at its own files); else the message "DIR: in use by another run
  // (process PID holds DIR/.kem.lock)". A link or anything but a file at the lock's name
  // is refused with a message that says so.
  std::string acquire(const std::filesystem::path& directory);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace kem::records
