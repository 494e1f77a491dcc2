#pragma once
// Writing behind the run: one job at a time on a thread of the writer's own, so that a
// full buffer goes to its file (and into its digest) while the run renders the next one.
// The owner hands over a job and goes on; the next hand-over and every wait come back
// only once the job before has finished, so at most one buffer is in flight and the
// owner reads what a job wrote (its error, its counts) only after a wait. No thread is
// started until the first job, and a writer whose thread cannot be started runs its
// jobs where they are handed over.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kem::records {

class WriteBehind {
 public:
  WriteBehind() = default;
  // Waits for the job in flight and ends the thread.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Waits for the job before, then runs `job` on the writer's thread. The job must not
  // throw: it keeps its failure for the owner to read after a wait.
  void hand_over(std::function<void()> job);
  // Comes back once the job handed over last has finished (at once when none is in
  // flight).
  void wait();

 private:
  void serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;  // the job handed over, until the thread takes it
  bool busy_ = false;          // a job is handed over and has not finished
  bool ending_ = false;
  std::thread thread_;
  bool no_thread_ = false;  // a thread could not be started: jobs run in hand_over
};

}  // namespace kem::records
