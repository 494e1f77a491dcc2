// The sweep's HTML page: the inputs and their distributions, each output's distribution
// over the samples and its sensitivity ranking by partial rank correlation.
#pragma once

#include <string>
#include <vector>

#include "sweep/sample_runner.h"
#include "sweep/sweep_outputs.h"
#include "sweep/sweep_plan.h"

namespace kem::sweep {

struct SweepSummary;
struct SweepAnalysis;

std::string sweep_page(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                       const std::vector<SampleResult>& samples, const SweepSummary& summary,
                       const SweepAnalysis& analysis);

}  // namespace kem::sweep
