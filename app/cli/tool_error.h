// A failure of the command-line tool outside the model (a file it cannot read or write,
// a results file it refuses): the entry point prints the message on standard error.
#pragma once

#include <stdexcept>
#include <string>

namespace kem::app {

class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& message, int status = 1)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

}  // namespace kem::app
