// Runs the samples of a plan on a pool of threads, each on its deck held in memory: its
// outputs come back as values, and no file is written. A sample kept for inspection
// (--keep-samples) is run again in its own directory DIR/samples/NNNN (numbered from 1)
// as `kem run` runs it there, with its deck and climate file beside its report and
// results. Each run owns its model state, so the results do not depend on the number of
// threads nor on their timing.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// Which samples get a directory of their own.
enum class KeepSamples { none, failed, all };

// "none", "failed", "all"; none for any other text.
std::optional<KeepSamples> keep_samples_named(std::string_view name);
// Whether a sample of this outcome has its directory under `keep`.
bool sample_kept(KeepSamples keep, SampleOutcome outcome);

struct RunnerOptions {
  int jobs = 1;
  bool progress = false;  // the bar on standard error
  KeepSamples keep = KeepSamples::none;
};

// The directory of sample i (0-based): DIR/samples/0001 for a sweep of up to 9999
// samples, more digits for more.
std::filesystem::path sample_directory(const std::filesystem::path& out, int sample, int samples);

// Runs sample i and collects its outputs; under `keep` the sample's directory is written
// too. Never throws: a failure is the result's outcome and message.
SampleResult run_sample(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                        const ClimateSupply& climate, const std::filesystem::path& out, int sample,
                        KeepSamples keep = KeepSamples::none);

// Runs the samples of `indices` and returns their results in the same order.
std::vector<SampleResult> run_samples(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                                      const std::filesystem::path& out,
                                      std::span<const int> indices, const RunnerOptions& options);

class BlockQueue;

// Runs the blocks `queue` hands out on `jobs` threads until it has none left, the result
// of sample i into results[i]; `done` counts the samples finished.
void run_queue(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
               const std::filesystem::path& out, BlockQueue& queue,
               std::vector<SampleResult>& results, int jobs, KeepSamples keep,
               std::atomic<int>& done);

std::string_view outcome_name(SampleOutcome outcome);

}  // namespace kem::sweep
