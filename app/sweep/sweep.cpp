/*
 * Carries a sweep from its file to the results in an output directory, whole, as one part, or
 * merged from parts. run_sweep plans first, then locks and clears the directory, writes a manifest
 * with its flag false, runs the samples, writes the results and writes the manifest again with the
 * flag true. merge_sweep reads and checks all the parts before it touches the output directory,
 * then takes the same steps without running samples. The lock is a local of both functions, so it
 * lives until they return.
 */
#include "sweep/sweep.h"

#include <sched.h>

#include <numeric>
#include <thread>

#include "cli/tool_error.h"
#include "sweep/sweep_manifest.h"
#include "sweep/sweep_outputs.h"
#include "sweep/sweep_results.h"

namespace kem::sweep {
namespace {

// `sample` counts from 0 and is shown from 1; an empty `dir` leaves out the parentheses.
std::string failure_line(int sample, const SampleResult& r, const std::filesystem::path& dir) {
  return "sample " + std::to_string(sample + 1) + (dir.empty() ? "" : " (" + dir.string() + ")") +
         ": " + std::string(outcome_name(r.outcome)) + ": " + r.message;
}

}  // namespace

int available_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask can hold fewer processors than the machine has, for instance under taskset.
  // The fallback below may report 0 when the number is unknown, hence the lower bound of 1.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

SweepRun describe_results(const SweepPlan& plan, const std::filesystem::path& out,
                          std::span<const SampleResult> results, int first, KeepSamples keep) {
  SweepRun run;
  run.samples = static_cast<int>(results.size());
  run.warnings = plan.file.warnings;
  for (std::size_t k = 0; k < results.size(); ++k) {
    const SampleResult& r = results[k];
    if (r.outcome == SampleOutcome::completed) {
      ++run.completed;
      continue;
    }
    // Result k belongs to sample first + k: with first = 10, k = 2 is index 12 and is reported as
    // sample 13.
    const int i = first + static_cast<int>(k);
    run.failures.push_back(failure_line(
        i, r, sample_kept(keep, r.outcome) ? sample_directory(out, i, plan.samples()) : ""));
  }
  return run;
}

// No outcome is known yet, so any `keep` other than none lists the whole range: first = 10 and
// count = 3 give 10, 11, 12.
SweepWrites planned_writes(std::vector<std::string> files, int first, int count, KeepSamples keep) {
  SweepWrites writes{std::move(files), {}};
  if (keep != KeepSamples::none) {
    writes.samples.resize(static_cast<std::size_t>(count));
    std::iota(writes.samples.begin(), writes.samples.end(), first);
  }
  return writes;
}

// Reads the outcomes, so it has to be called before the results are moved elsewhere.
SweepWrites done_writes(std::vector<std::string> files, std::span<const SampleResult> results,
                        int first, KeepSamples keep) {
  SweepWrites writes{std::move(files), {}};
  for (std::size_t k = 0; k < results.size(); ++k)
    if (sample_kept(keep, results[k].outcome))
      writes.samples.push_back(first + static_cast<int>(k));
  return writes;
}

void prepare_out_directory(const std::filesystem::path& out, records::DirectoryLock& lock) {
  std::error_code ec;
  if (std::filesystem::exists(out, ec) && !std::filesystem::is_directory(out, ec))
    throw app::ToolError("kem sweep: --out " + out.string() + ": not a directory", 2);
  // The directory has to exist before its lock can be taken. This call also sets ec anew, so an
  // error from the tests above does not linger.
  std::filesystem::create_directories(out, ec);
  if (ec)
    throw app::ToolError(
        "kem sweep: --out " + out.string() + ": cannot create the directory: " + ec.message(), 2);
  // An empty string means the lock is held; anything else is the message for the user.
  if (std::string busy = lock.acquire(out); !busy.empty())
    throw app::ToolError("kem sweep: " + busy, 2);
}

SweepRun run_sweep(const std::filesystem::path& sweep_file, const SweepOptions& options) {
  // Planning and the choice of the range come before the output directory is touched, so an
  // exception here leaves earlier results in place.
  const SweepPlan plan = plan_sweep(read_sweep_file(sweep_file));
  const SampleRange range =
      options.part ? part_range(*options.part, plan.samples()) : SampleRange{0, plan.samples()};
  const std::vector<std::string> files =
      options.part ? std::vector<std::string>{kPartFileName} : sweep_result_names(plan.file);
  records::DirectoryLock lock;
  prepare_out_directory(options.out, lock);
  // Only under the lock: otherwise this could remove the files of a sweep still running in the
  // same directory.
  clear_earlier_sweep(options.out, options.force);
  // Written first, so that an interrupted sweep's files are known to the next one.
  write_manifest(options.out, sweep_file, plan, false,
                 planned_writes(files, range.first, range.count, options.keep));
  const std::vector<OutputDef> outputs = sweep_outputs(plan.file);
  // Indices count over the whole plan, also for a part, so a sample has the same number in a part
  // as in the full sweep.
  std::vector<int> indices(static_cast<std::size_t>(range.count));
  std::iota(indices.begin(), indices.end(), range.first);
  RunnerOptions runner;
  runner.jobs = options.jobs > 0 ? options.jobs : available_processors();
  runner.progress = options.progress;
  runner.keep = options.keep;
  std::vector<SampleResult> results = run_samples(plan, outputs, options.out, indices, runner);
  SweepRun run = describe_results(plan, options.out, results, range.first, options.keep);
  // Taken before the branch below, which moves the results into the part file.
  const SweepWrites done = done_writes(files, results, range.first, options.keep);
  if (options.part) {
    run.files = {write_part_file(options.out, sweep_file, plan,
                                 {*options.part, range, options.keep, std::move(results)})};
  } else {
    run.files = write_sweep_results(plan, outputs, results, options.out);
  }
  // Reached only when the results were written without an exception. The list now names the sample
  // directories actually kept instead of all that were possible.
  write_manifest(options.out, sweep_file, plan, true, done);
  return run;
}

SweepRun merge_sweep(const std::filesystem::path& sweep_file,
                     const std::vector<std::filesystem::path>& part_directories,
                     const SweepOptions& options) {
  const SweepPlan plan = plan_sweep(read_sweep_file(sweep_file));
  const std::vector<OutputDef> outputs = sweep_outputs(plan.file);
  std::vector<SampleResult> all(static_cast<std::size_t>(plan.samples()));
  std::vector<std::filesystem::path> from(all.size());  // the part that gave each sample
  std::vector<std::string> failures(all.size());
  for (const std::filesystem::path& dir : part_directories) {
    PartFile part = read_part_file(dir, sweep_file, plan, outputs.size());
    for (int k = 0; k < part.range.count; ++k) {
      const auto i = static_cast<std::size_t>(part.range.first + k);
      // A filled entry marks the sample as taken, so overlapping parts, or one directory given
      // twice, are refused.
      if (!from[i].empty())
        throw app::ToolError("kem sweep merge: sample " + std::to_string(i + 1) + " is in " +
                                 from[i].string() + " and in " + dir.string(),
                             2);
      from[i] = dir;
      SampleResult& r = part.results[static_cast<std::size_t>(k)];
      // Built while r still holds its message, before the move below, and with the part's own
      // `keep` and directory, where the sample's files lie.
      if (r.outcome != SampleOutcome::completed)
        failures[i] = failure_line(static_cast<int>(i), r,
                                   sample_kept(part.keep, r.outcome)
                                       ? sample_directory(dir, static_cast<int>(i), plan.samples())
                                       : "");
      all[i] = std::move(r);
    }
  }
  // Checked before the output directory is prepared, so an incomplete set of parts leaves it
  // unchanged.
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (from[i].empty())
      throw app::ToolError(
          "kem sweep merge: sample " + std::to_string(i + 1) + " is in none of the parts given", 2);
  }
  records::DirectoryLock lock;
  prepare_out_directory(options.out, lock);
  clear_earlier_sweep(options.out, options.force);
  // No sample directories are listed, because the merge creates none; the failure lines point into
  // the parts.
  const SweepWrites writes{sweep_result_names(plan.file), {}};
  write_manifest(options.out, sweep_file, plan, false, writes);
  SweepRun run;
  run.samples = plan.samples();
  // Goes by sample index, so the failures come out in sample order whatever the order of the part
  // directories.
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].outcome == SampleOutcome::completed)
      ++run.completed;
    else
      run.failures.push_back(failures[i]);
  }
  run.files = write_sweep_results(plan, outputs, all, options.out);
  write_manifest(options.out, sweep_file, plan, true, writes);
  return run;
}

}  // namespace kem::sweep
