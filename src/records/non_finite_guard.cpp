// The guard of a run's units: a value that is not finite is never written by a run.
#include <cmath>
#include <string>

#include "records/output_unit.h"
#include "records/report_errors.h"

namespace kem::records {

void OutputUnit::guard_against_non_finite(OutputUnit& report) {
  guard_report_ = &report;
  context_ = &report.context();
}

void OutputUnit::refuse_non_finite(std::span<const Value> values) {
  int real_index = 0;
  for (const Value& v : values) {
    if (v.kind() != Value::Kind::real) continue;
    if (!std::isfinite(v.real())) break;
    ++real_index;
  }
  stop_with_error(*guard_report_,
                  "NON-FINITE RESULT " + describe(context(), display_name_, real_index));
}

}  // namespace kem::records
