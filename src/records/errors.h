#pragma once
// The three ways a run ends early. Only the run API catches them; nothing below it prints
// to stdout or stderr or ends the process.
#include <stdexcept>
#include <string>
#include <utility>

namespace kem {

// A fatal stop of the model: the report and the results file keep what was written and
// the message goes to standard output. The reason is the text of the report's error line
// that caused the stop (for several, the first) and `report_line` its line in the report;
// a stop that wrote no error line gives its own reason and line 0.
struct FatalStop : std::runtime_error {
  static constexpr const char* kDefaultMessage = "Stop - Program terminated.";
  explicit FatalStop(const std::string& message = kDefaultMessage, std::string reason_ = {},
                     int report_line_ = 0)
      : std::runtime_error(message), reason(std::move(reason_)), report_line(report_line_) {}

  std::string reason;
  int report_line = 0;  //!< 1-based line of the reason in the report; 0 when it has none
};

// Unreadable input: a missing file, a file that ends early, a field that cannot be read.
// The message names the file, the line and, for a field, its columns and text.
struct InputError : std::runtime_error {
  explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

// An output the run cannot write (a full disk, a directory at its name): the message names
// the file with its directory and the system's reason, "my-site/KEM.GRP: cannot write: No
// space left on device".
struct OutputError : std::runtime_error {
  explicit OutputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kem
