#ifndef KEM_KEM_H
#define KEM_KEM_H
/* One assessment of a contaminated soil site: reads KEM.INP, writes KEM.OUT and KEM.GRP. */

#if defined(_WIN32)
#define KEM_API __declspec(dllexport)
#else
#define KEM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif
/* Runs one assessment in the current working directory. A fatal stop prints its message
   on standard output and ends the process with status 1; unreadable input prints one line
   on standard error and ends it with status 2. */
KEM_API void dkem(void);
#ifdef __cplusplus
}

#include <filesystem>
#include <string>

namespace kem {

enum class Outcome {
  completed,    // the run went to its end
  fatal_stop,   // the model stopped; message is its standard-output text
  input_error,  // unreadable input; message names the file, line and field
};

struct RunResult {
  Outcome outcome = Outcome::completed;
  std::string message;
};

/* Runs one assessment with its files in `directory`, without changing the working
   directory and without ending the process. Each call is independent; calls in
   different directories may run on different threads at once. */
KEM_API RunResult run_assessment(const std::filesystem::path& directory);

/* The exit status and messages of an outcome, as dkem and the command-line tool give
   them: 0 completed, 1 fatal stop (message on stdout), 2 input error (on stderr). */
KEM_API int report_outcome(const RunResult& result);

}  // namespace kem
#endif

#endif /* KEM_KEM_H */
