#pragma once
// The error lines of the report that a fatal stop follows: "*** ERROR :***  <text>" after
// a blank line. The stop carries the text as its reason and the line where it stands, so
// the tool can name both.
#include <string_view>

#include "records/output_unit.h"

namespace kem::records {

// Writes the error line; returns its line number in the report (1-based).
int write_error_line(OutputUnit& report, std::string_view text);

// Writes the error line and makes a fatal stop (kem::FatalStop) with that reason and line.
[[noreturn]] void stop_with_error(OutputUnit& report, std::string_view text);

}  // namespace kem::records
