#include "sweep/sample_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "cli/cli.h"
#include "cli/run_command.h"
#include "kem/kem.h"
#include "kem/run.h"
#include "records/new_file.h"
#include "sweep/block_queue.h"
#include "sweep/progress_bar.h"

namespace kem::sweep {
namespace {

// Under a temporary name, then renamed into place: a link of that name is replaced,
// never followed.
void write_file(const std::filesystem::path& path, std::string_view bytes) {
  if (std::string error = records::write_whole_file(path, bytes); !error.empty())
    throw std::runtime_error(error);
}

// A directory of the sweep's own: made when missing, refused when a link (which would
// take the sample's files, and the removal of its old ones, to another directory) or
// anything but a directory stands at the name.
void make_own_directory(const std::filesystem::path& dir) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(dir, ec);
  if (status.type() == std::filesystem::file_type::symlink)
    throw std::runtime_error(dir.string() + ": a link, not a directory of the sweep's own");
  if (status.type() == std::filesystem::file_type::not_found) {
    // Other threads or ranks may create it at the same moment.
    std::filesystem::create_directory(dir, ec);
  }
  const std::filesystem::file_status now = std::filesystem::symlink_status(dir, ec);
  if (now.type() != std::filesystem::file_type::directory)
    throw std::runtime_error(dir.string() + ": cannot create the directory" +
                             (ec ? ": " + ec.message() : std::string(": not a directory")));
}

}  // namespace

std::string_view outcome_name(SampleOutcome outcome) {
  switch (outcome) {
    case SampleOutcome::completed:
      return "completed";
    case SampleOutcome::fatal_stop:
      return "fatal stop";
    case SampleOutcome::input_error:
      return "input error";
    case SampleOutcome::failed:
      return "failed";
  }
  return "failed";
}

std::filesystem::path sample_directory(const std::filesystem::path& out, int sample, int samples) {
  const std::size_t width = std::max<std::size_t>(4, std::to_string(samples).size());
  std::string number = std::to_string(sample + 1);
  number.insert(0, width - std::min(width, number.size()), '0');
  return out / "samples" / number;
}

namespace {

// The outcome of a run as the sweep names it; a fatal stop by its reason and its line in
// the report of that run (which a kept sample's directory holds).
void take_outcome(const RunResult& run, SampleResult& result) {
  switch (run.outcome) {
    case Outcome::completed:
      result.outcome = SampleOutcome::completed;
      break;
    case Outcome::fatal_stop:
      result.outcome = SampleOutcome::fatal_stop;
      result.message = app::stop_reason_text(run, "KEM.OUT");
      break;
    case Outcome::input_error:
      result.outcome = SampleOutcome::input_error;
      result.message = run.message;
      break;
    case Outcome::output_error:
      result.outcome = SampleOutcome::failed;
      result.message = run.message;
      break;
  }
}

// The sample's deck and climate file written into its directory and run there, as
// `kem run` runs a directory; the outputs read back from its KEM.GRP.
SampleResult run_in_directory(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                              const ClimateSupply& climate, const std::filesystem::path& out,
                              int sample) {
  SampleResult result;
  const std::filesystem::path dir = sample_directory(out, sample, plan.samples());
  // --out itself may be the user's (a link to a scratch disk); what the sweep makes in it
  // are directories of its own. Other threads or ranks may make them at the same moment.
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  make_own_directory(dir.parent_path());
  make_own_directory(dir);
  for (std::string_view stale : {"KEM.OUT", "KEM.GRP"}) std::filesystem::remove(dir / stale);
  write_file(dir / "KEM.INP", plan.deck_text(sample));
  if (climate.found && sample_needs_climate(plan, sample))
    write_file(dir / climate.file_name, climate.bytes);
  const RunResult run = run_assessment(dir);
  take_outcome(run, result);
  if (result.outcome == SampleOutcome::completed)
    result.outputs = extract_outputs(outputs, read_results(dir));
  return result;
}

SampleResult run_held_in_memory(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                                const ClimateSupply& climate, int sample) {
  SampleResult result;
  RunOptions options;
  // The climate file as a sample's directory would hold it, given as data.
  if (climate.found) options.climate = ClimateFile{climate.file_name, climate.bytes};
  options.shipped_climate = false;
  // A sample's run record is never read (a kept sample is run again in its directory,
  // with its own record): its digests would cost a twelfth of the sample.
  options.record_digests = false;
  const Run run = kem::run(Deck::from_text(plan.deck_text(sample)), options);
  RunResult outcome(run.outcome, run.message);
  outcome.stop_reason = run.stop_reason;
  outcome.stop_report_line = run.stop_report_line;
  take_outcome(outcome, result);
  if (result.outcome == SampleOutcome::completed)
    result.outputs = extract_outputs(outputs, run.results);
  return result;
}

}  // namespace

std::optional<KeepSamples> keep_samples_named(std::string_view name) {
  if (name == "none") return KeepSamples::none;
  if (name == "failed") return KeepSamples::failed;
  if (name == "all") return KeepSamples::all;
  return std::nullopt;
}

bool sample_kept(KeepSamples keep, SampleOutcome outcome) {
  return keep == KeepSamples::all ||
         (keep == KeepSamples::failed && outcome != SampleOutcome::completed);
}

SampleResult run_sample(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                        const ClimateSupply& climate, const std::filesystem::path& out, int sample,
                        KeepSamples keep) {
  SampleResult result;
  try {
    if (keep == KeepSamples::all) return run_in_directory(plan, outputs, climate, out, sample);
    result = run_held_in_memory(plan, outputs, climate, sample);
    // A sample that did not complete is run again where the user can look at it.
    if (sample_kept(keep, result.outcome))
      result = run_in_directory(plan, outputs, climate, out, sample);
  } catch (const std::exception& e) {
    result = {};
    result.outcome = SampleOutcome::failed;
    result.message = e.what();
  }
  return result;
}

std::vector<SampleResult> run_samples(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
                                      const std::filesystem::path& out,
                                      std::span<const int> indices, const RunnerOptions& options) {
  std::vector<SampleResult> results(indices.size());
  const ClimateSupply climate = climate_supply(plan.file.base, app::climate_data_directory());
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  int done = 0;
  // Each worker takes the next index; each result has its own slot.
  const auto work = [&] {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= indices.size()) return;
      results[i] = run_sample(plan, outputs, climate, out, indices[i], options.keep);
      {
        const std::lock_guard lock(mutex);
        ++done;
      }
      changed.notify_one();
    }
  };
  const int jobs = std::clamp(options.jobs, 1, std::max(1, static_cast<int>(indices.size())));
  ProgressBar bar(static_cast<int>(indices.size()), options.progress);
  {
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(jobs));
    for (int t = 0; t < jobs; ++t) pool.emplace_back(work);
    std::unique_lock lock(mutex);
    const auto total = static_cast<int>(indices.size());
    while (done < total) {
      bar.update(done);
      changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return done == total; });
    }
    bar.update(done);
  }
  bar.finish();
  return results;
}

void run_queue(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
               const std::filesystem::path& out, BlockQueue& queue,
               std::vector<SampleResult>& results, int jobs, KeepSamples keep,
               std::atomic<int>& done) {
  const ClimateSupply climate = climate_supply(plan.file.base, app::climate_data_directory());
  const auto work = [&] {
    for (SampleRange block = queue.take(); block.count > 0; block = queue.take()) {
      for (int i = block.first; i < block.first + block.count; ++i) {
        results[static_cast<std::size_t>(i)] = run_sample(plan, outputs, climate, out, i, keep);
        done.fetch_add(1);
      }
    }
  };
  std::vector<std::jthread> pool;
  for (int t = 0; t < std::max(1, jobs); ++t) pool.emplace_back(work);
}

}  // namespace kem::sweep
