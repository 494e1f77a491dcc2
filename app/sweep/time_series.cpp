/*
 * Builds the CSV text in memory from statistics already computed, keeping the order of the outputs
 * and skipping those with an empty series name.
 */
#include "sweep/time_series.h"

namespace kem::sweep {

bool has_time_series(const std::vector<OutputDef>& outputs) {
  for (const OutputDef& o : outputs)
    if (!o.series.empty()) return true;
  return false;
}

std::string time_series_csv(const std::vector<OutputDef>& outputs, const SweepSummary& summary) {
  std::string csv = "series,year,unit,completed,mean,p05,p50,p95,min,max\n";
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    if (outputs[o].series.empty()) continue;
    // The summary must come from this same output list, since one index serves both.
    const OutputSummary& s = summary.outputs[o];
    // Names of series have no commas, quotes or line ends (the sweep file's check).
    csv += outputs[o].series + "," + std::to_string(outputs[o].year) + "," + outputs[o].unit + "," +
           std::to_string(s.completed);
    // A value that is not finite leaves an empty field, so the columns stay aligned.
    for (double x : {s.mean, s.p05, s.p50, s.p95, s.min, s.max}) csv += "," + statistic_text(x);
    csv += "\n";
  }
  return csv;
}

}  // namespace kem::sweep
