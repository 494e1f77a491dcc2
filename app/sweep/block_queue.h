// The samples of a sweep handed out in blocks to whoever asks next (the ranks of an MPI
// job and the threads of its first rank): large blocks while much is left, smaller ones
// towards the end, so that the workers finish close together whatever their speed. Which
// worker runs a sample never changes its result.
#pragma once

#include <algorithm>
#include <mutex>

#include "sweep/sweep_part.h"

namespace kem::sweep {

class BlockQueue {
 public:
  // Samples first .. first + count - 1 for `workers` workers.
  BlockQueue(SampleRange range, int workers)
      : next_(range.first), end_(range.first + range.count), workers_(std::max(1, workers)) {}

  // The next block; an empty one (count 0) once every sample has been handed out.
  SampleRange take() {
    const std::lock_guard lock(mutex_);
    const int left = end_ - next_;
    // A quarter of each worker's fair share of what is left, at most kLargest.
    const int count = std::min(left, std::clamp(left / (4 * workers_), 1, kLargest));
    const SampleRange block{next_, count};
    next_ += count;
    return block;
  }

 private:
  static constexpr int kLargest = 64;
  std::mutex mutex_;
  int next_;
  int end_;
  int workers_;
};

}  // namespace kem::sweep
