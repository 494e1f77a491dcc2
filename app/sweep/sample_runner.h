// Runs the samples of a plan, each in its own directory DIR/samples/NNNN (numbered from
// 1) through the library's run API, on a pool of threads. Each run owns its model state,
// so the results do not depend on the number of threads nor on their timing.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "sweep/climate_supply.h"
#include "sweep/sweep_outputs.h"
#include "sweep/sweep_plan.h"

namespace kem::sweep {

enum class SampleOutcome { completed = 0, fatal_stop = 1, input_error = 2, failed = 3 };

struct SampleResult {
  SampleOutcome outcome = SampleOutcome::failed;
  std::string message;          // of a run that did not complete
  std::vector<double> outputs;  // in the order of the output list, when completed
};

struct RunnerOptions {
  int jobs = 1;
  bool progress = false;  // the bar on standard error
};

// The directory of sample i (0-based): DIR/samples/0001 for a sweep of up to 9999
// samples, more digits for more.
std::filesystem::path sample_directory(const std::filesystem::path& out, int sample, int samples);

// Writes the deck of sample i with the climate file it needs, runs it and collects its
// outputs. Never throws: a failure is the result's outcome and message.
SampleResult run_sample(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                        const ClimateSupply& climate, const std::filesystem::path& out, int sample);

// Runs the samples of `indices` and returns their results in the same order.
std::vector<SampleResult> run_samples(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                                      const std::filesystem::path& out,
                                      std::span<const int> indices, const RunnerOptions& options);

std::string_view outcome_name(SampleOutcome outcome);

}  // namespace kem::sweep
