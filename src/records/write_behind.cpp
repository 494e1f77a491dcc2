#include "records/write_behind.h"

#include <system_error>
#include <utility>

namespace kem::records {

WriteBehind::~WriteBehind() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void WriteBehind::hand_over(std::function<void()> job) {
  wait();
  if (!thread_.joinable() && !no_thread_) {
    try {
      thread_ = std::thread([this] { serve(); });
    } catch (const std::system_error&) {
      no_thread_ = true;  // no thread to spare: the jobs run here
    }
  }
  if (no_thread_) {
    job();
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    job_ = std::move(job);
    busy_ = true;
  }
  changed_.notify_all();
}

void WriteBehind::wait() {
  if (!thread_.joinable()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

void WriteBehind::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || ending_; });
    if (!busy_) return;  // ending, nothing in flight
    // The job runs outside the lock; the owner waits until it is no longer busy.
    std::function<void()> job = std::move(job_);
    job_ = nullptr;
    lock.unlock();
    job();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace kem::records
