#include "sweep/sweep.h"

#include <sched.h>

#include <numeric>
#include <thread>

#include "cli/tool_error.h"
#include "sweep/sweep_manifest.h"
#include "sweep/sweep_results.h"

namespace kem::sweep {

int available_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

SweepRun describe_results(const SweepPlan& plan, const std::filesystem::path& out,
                          const std::vector<SampleResult>& results) {
  SweepRun run;
  run.samples = plan.samples();
  for (int i = 0; i < plan.samples(); ++i) {
    const SampleResult& r = results[static_cast<std::size_t>(i)];
    if (r.outcome == SampleOutcome::completed) {
      ++run.completed;
      continue;
    }
    run.failures.push_back("sample " + std::to_string(i + 1) + " (" +
                           sample_directory(out, i, plan.samples()).string() +
                           "): " + std::string(outcome_name(r.outcome)) + ": " + r.message);
  }
  return run;
}

void prepare_out_directory(const std::filesystem::path& out, records::DirectoryLock& lock) {
  std::error_code ec;
  if (std::filesystem::exists(out, ec) && !std::filesystem::is_directory(out, ec))
    throw app::ToolError("kem sweep: --out " + out.string() + ": not a directory", 2);
  std::filesystem::create_directories(out, ec);
  if (ec)
    throw app::ToolError(
        "kem sweep: --out " + out.string() + ": cannot create the directory: " + ec.message(), 2);
  if (std::string busy = lock.acquire(out); !busy.empty())
    throw app::ToolError("kem sweep: " + busy, 2);
}

SweepRun run_sweep(const std::filesystem::path& sweep_file, const SweepOptions& options) {
  const SweepPlan plan = plan_sweep(read_sweep_file(sweep_file));
  records::DirectoryLock lock;
  prepare_out_directory(options.out, lock);
  clear_earlier_sweep(options.out, options.force);
  // Written first, so that an interrupted sweep's files are known to the next one.
  write_manifest(options.out, sweep_file, plan, false);
  const std::vector<OutputDef> outputs = sweep_outputs(plan.file.base);
  std::vector<int> all(static_cast<std::size_t>(plan.samples()));
  std::iota(all.begin(), all.end(), 0);
  RunnerOptions runner;
  runner.jobs = options.jobs > 0 ? options.jobs : available_processors();
  runner.progress = options.progress;
  const std::vector<SampleResult> results = run_samples(plan, outputs, options.out, all, runner);
  SweepRun run = describe_results(plan, options.out, results);
  run.files = write_sweep_results(plan, outputs, results, options.out);
  write_manifest(options.out, sweep_file, plan, true);
  return run;
}

}  // namespace kem::sweep
