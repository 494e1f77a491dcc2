// timeseries.csv: the outputs of the sweep file's [[output]] tables with over = "years",
// one line per time series and report year: the series, the year, the unit, the samples
// the statistics rest on, the mean, the 5th, 50th and 95th percentiles, the least and the
// largest value (as summary.csv gives them for the output "SERIES@YEAR"), so that a page
// can draw the band of the series over the years. Written only when some output is part
// of a time series.
#pragma once

#include <string>
#include <vector>

#include "sweep/sweep_outputs.h"
#include "sweep/sweep_results.h"

namespace kem::sweep {

inline constexpr const char* kTimeSeriesName = "timeseries.csv";

bool has_time_series(const std::vector<OutputDef>& outputs);

std::string time_series_csv(const std::vector<OutputDef>& outputs, const SweepSummary& summary);

}  // namespace kem::sweep
