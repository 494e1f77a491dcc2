/*
 * Writes the results file's first and last records, each through a function-local static format
 * built on the first call.
 */
#include "records/results_file.h"

namespace kem::records {

void write_results_opening(OutputUnit& results) {
  static const Format kOpening("('\"',A1,1P,E12.5)");
  results.write(kOpening, {kTab, 0.0f});
}

void write_results_closing(OutputUnit& results) {
  static const Format kClosing("(A1,1P,E12.5,'\"')");
  results.write(kClosing, {kTab, 0.0f});
}

}  // namespace kem::records
