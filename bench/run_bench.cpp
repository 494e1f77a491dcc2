// Whole runs of the benchmark decks of bench/decks/ (40 nuclides and a radon parent, 46
// slots, a report every 1000 years): 1000, 8000 and 10000 simulated years, so that the
// time per year can be compared across lengths. Each run reads KEM.INP and writes KEM.OUT
// and KEM.GRP in a directory of its own under the system's temporary directory.
// BM_PeakMemory runs one 10000-year assessment in a child process and reports the
// child's peak resident memory (ru_maxrss), apart from this process's own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kem/kem.h"

namespace {

namespace fs = std::filesystem;

// A fresh run directory holding the deck of `years` years; removed at the end.
class RunDirectory {
 public:
  explicit RunDirectory(int years) {
    std::string pattern = (fs::temp_directory_path() / "kem-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    fs::copy_file(fs::path(KEM_BENCH_DECKS) / ("years-" + std::to_string(years)) / "KEM.INP",
                  path_ / "KEM.INP");
  }
  ~RunDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  RunDirectory(const RunDirectory&) = delete;
  RunDirectory& operator=(const RunDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void BM_WholeRun(benchmark::State& state) {
  const int years = static_cast<int>(state.range(0));
  const RunDirectory dir(years);
  for (auto _ : state) {
    const kem::RunResult result = kem::run_assessment(dir.path());
    if (result.outcome != kem::Outcome::completed) {
      state.SkipWithError(("run did not complete: " + result.message).c_str());
      break;
    }
    benchmark::DoNotOptimize(result.outcome);
  }
  // Items are simulated years: items_per_second is years per second.
  state.SetItemsProcessed(state.iterations() * years);
  state.counters["report_bytes"] = static_cast<double>(fs::file_size(dir.path() / "KEM.OUT") +
                                                       fs::file_size(dir.path() / "KEM.GRP"));
}
BENCHMARK(BM_WholeRun)->Arg(1000)->Arg(8000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PeakMemory(benchmark::State& state) {
  const RunDirectory dir(10000);
  long peak_kb = 0;
  for (auto _ : state) {
    const pid_t child = fork();
    if (child < 0) {
      state.SkipWithError("fork failed");
      break;
    }
    if (child == 0) {
      const kem::RunResult result = kem::run_assessment(dir.path());
      _exit(result.outcome == kem::Outcome::completed ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      state.SkipWithError("the run in the child process failed");
      break;
    }
    peak_kb = usage.ru_maxrss;
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peak_kb) / 1024.0;
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
