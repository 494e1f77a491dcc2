/*
 * Writes an error line and, for a fatal stop, throws with its number.
 */
#include "records/report_errors.h"

#include <string>

#include "records/errors.h"
#include "records/format.h"

namespace kem::records {

int write_error_line(OutputUnit& report, std::string_view text) {
  static const Format kError("(/,'*** ERROR :***  ',A)");
  // The leading slash ends an empty record first, so the count read next is the text's own line.
  report.write(kError, {text});
  return report.lines_written();
}

void stop_with_error(OutputUnit& report, std::string_view text) {
  const int line = write_error_line(report, text);
  throw FatalStop(FatalStop::kDefaultMessage, std::string(text), line);
}

}  // namespace kem::records
