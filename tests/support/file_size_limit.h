#pragma once
// A run of the library under a limit on the size of the files it writes (a full disk that
// needs no small file system), SIGXFSZ ignored meanwhile so a write fails instead.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "kem/kem.h"

namespace kem::test {

// No limit when `limit` is 0.
inline RunResult run_with_file_size_limit(const std::filesystem::path& dir, rlim_t limit) {
  if (limit == 0) return run_assessment(dir);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit limited = before;
  limited.rlim_cur = limit;
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  ::setrlimit(RLIMIT_FSIZE, &limited);
  RunResult result = run_assessment(dir);
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::sigaction(SIGXFSZ, &old, nullptr);
  return result;
}

}  // namespace kem::test
