/*
 * Redraws a single terminal line in place by returning to its start, and skips the write when the
 * count has not changed since the last draw.
 */
#include "sweep/progress_bar.h"

#include <unistd.h>

#include <string>

namespace kem::sweep {

ProgressBar::ProgressBar(int total, bool enabled, const char* label)
    : total_(total), enabled_(enabled), label_(label) {}

void ProgressBar::update(int done) {
  if (!enabled_ || done == drawn_) return;
  drawn_ = done;
  constexpr int kWidth = 40;
  // Integer division rounds down: 25 of 200 fills 5 of the 40 cells.
  const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r%s [%s] %d/%d", label_, bar.c_str(), done, total_);
  std::fflush(stderr);
}

void ProgressBar::finish() {
  if (!enabled_ || drawn_ < 0) return;
  std::fputc('\n', stderr);
  std::fflush(stderr);
  // Makes a second finish print nothing.
  drawn_ = -1;
}

bool stderr_is_terminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace kem::sweep
