// The guard of a run's units: a value that is not finite is never written by a run.
#include <cmath>
#include <string>

#include "records/errors.h"
#include "records/output_unit.h"
#include "records/report_errors.h"

namespace kem::records {

void OutputUnit::guard_against_non_finite(OutputUnit& report) {
  guard_report_ = &report;
  context_ = &report.context();
}

void OutputUnit::refuse_non_finite(std::span<const Value> values) {
  // Counts the reals before the first non-finite one, skipping other kinds: for an integer, 1.5
  // and NaN it ends at 1.
  int real_index = 0;
  for (const Value& v : values) {
    if (v.kind() != Value::Kind::real) continue;
    if (!std::isfinite(v.real())) break;
    ++real_index;
  }
  OutputUnit& report = *guard_report_;
  const std::string reason = "NON-FINITE RESULT " + describe(context(), display_name_, real_index);
  if (!report.deferring_) stop_with_error(report, reason);
  const int line = write_error_line(report, reason);
  // Zero means no refusal yet, so later ones write their error lines but leave the first reason
  // and line for the stop.
  if (report.deferred_line_ == 0) {
    report.deferred_reason_ = reason;
    report.deferred_line_ = line;
  }
}

void OutputUnit::end_deferred_stop() {
  // Cleared before the throw, so a refusal after this call stops at once.
  deferring_ = false;
  if (deferred_line_ == 0) return;
  throw FatalStop(FatalStop::kDefaultMessage, deferred_reason_, deferred_line_);
}

}  // namespace kem::records
