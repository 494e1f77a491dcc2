// Sweep throughput: 1000 samples of the example sweep (examples/sweep/sweep.toml on the
// small site, each sample a whole run with its files) on 1, 2, 4, 8 and all processors.
// The counter "speedup" is the time on one thread over the time on N, each the best of
// its iterations, which a machine busy with other work disturbs least; "cpu_ms" is the
// processor time (user and system, all threads) per sample, which stays the same for
// every thread count when the runs do not hold each other up.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <vector>

#include "sweep/sample_runner.h"
#include "sweep/sweep.h"

namespace {

using namespace kem::sweep;

constexpr int kSamples = 1000;

const SweepPlan& plan() {
  static const SweepPlan p = [] {
    SweepFile file = read_sweep_file(std::filesystem::path(KEM_SOURCE_DIR) / "examples" / "sweep" /
                                     "sweep.toml");
    file.samples = kSamples;
    return plan_sweep(std::move(file));
  }();
  return p;
}

// User and system time of the whole process so far.
double process_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double one_thread_seconds = 0.0;  // set by the run on one thread, which comes first

void BM_Sweep(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  const std::vector<OutputDef> outputs = sweep_outputs(plan().file);
  std::vector<int> all(kSamples);
  std::iota(all.begin(), all.end(), 0);
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "kem-sweep-bench";
  RunnerOptions options;
  options.jobs = jobs;
  double seconds = 1e300;
  int completed = 0;
  const double cpu_start = process_cpu_seconds();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<SampleResult> results = run_samples(plan(), outputs, out, all, options);
    seconds = std::min(
        seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    completed = static_cast<int>(std::count_if(results.begin(), results.end(), [](const auto& r) {
      return r.outcome == SampleOutcome::completed;
    }));
  }
  const double cpu = process_cpu_seconds() - cpu_start;
  if (completed != kSamples) state.SkipWithError("a sample did not complete");
  state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations() * kSamples);
  if (jobs == 1) one_thread_seconds = seconds;
  state.counters["samples_per_s"] = kSamples / seconds;
  if (one_thread_seconds > 0.0) {
    state.counters["speedup"] = one_thread_seconds / seconds;
    state.counters["speedup_per_core"] = one_thread_seconds / seconds / jobs;
  }
}

void thread_counts(benchmark::internal::Benchmark* b) {
  for (int jobs : {1, 2, 4, 8}) b->Arg(jobs);
  const int all = available_processors();
  if (all != 1 && all != 2 && all != 4 && all != 8) b->Arg(all);
}

BENCHMARK(BM_Sweep)
    ->Apply(thread_counts)
    ->ArgName("jobs")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
