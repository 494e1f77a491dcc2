#pragma once
// The three ways a run ends early. Only the run API catches them; nothing below it prints
// to stdout or stderr or ends the process.
#include <stdexcept>
#include <string>

namespace kem {

// A fatal stop of the model: the report and the results file keep what was written and
// the message goes to standard output.
struct FatalStop : std::runtime_error {
  explicit FatalStop(const std::string& message = "Stop - Program terminated.")
      : std::runtime_error(message) {}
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
