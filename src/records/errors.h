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
  // A field that cannot be read, with its place kept apart so that a reader that knows
  // what stands there can name it: the message is "<file>: line <line>, columns
  // <first>-<last>: <reason>".
  InputError(const std::string& file_, int line_, int first_column_, int last_column_,
             const std::string& reason_)
      : std::runtime_error(file_ + ": line " + std::to_string(line_) + ", columns " +
                           std::to_string(first_column_) + "-" + std::to_string(last_column_) +
                           ": " + reason_),
        file(file_),
        line(line_),
        first_column(first_column_),
        last_column(last_column_),
        reason(reason_) {}

  // A file that ends before a record it must hold: "<file>: line <line>: <reason>".
  InputError(const std::string& file_, int line_, const std::string& reason_)
      : std::runtime_error(file_ + ": line " + std::to_string(line_) + ": " + reason_),
        file(file_),
        line(line_),
        reason(reason_) {}

  std::string file;      // empty when the error has no line
  int line = 0;          //!< 1-based
  int first_column = 0;  //!< 1-based; 0 when the error is not a field's
  int last_column = 0;
  std::string reason;  // "cannot read "40O." as a number"
};

// An output the run cannot write (a full disk, a directory at its name): the message names
// the file with its directory and the system's reason, "my-site/KEM.GRP: cannot write: No
// space left on device".
struct OutputError : std::runtime_error {
  explicit OutputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kem
