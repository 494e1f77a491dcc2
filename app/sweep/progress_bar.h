// A one-line progress bar on standard error, drawn only when standard error is a
// terminal, so that logs and pipes get no control characters.
#pragma once

#include <cstdio>

namespace kem::sweep {

class ProgressBar {
 public:
  // enabled: whether to draw at all (use stderr_is_terminal() for the usual choice);
  // label: what stands before the bar.
  ProgressBar(int total, bool enabled, const char* label = "kem sweep");
  void update(int done);
  // Ends the line the bar stands on.
  void finish();

 private:
  int total_;
  bool enabled_;
  const char* label_;
  int drawn_ = -1;  // the last count drawn
};

bool stderr_is_terminal();

}  // namespace kem::sweep
