// Whole runs of the benchmark decks of bench/decks/ (40 nuclides and a radon parent, 46
// slots, a report every 1000 years): 1000, 8000 and 10000 simulated years, so that the
// time per year can be compared across lengths. Each run reads KEM.INP and writes KEM.OUT
// and KEM.GRP in a directory of its own under the system's temporary directory.
// BM_PeakMemory runs one 10000-year assessment in a child process and reports the
// child's peak resident memory (ru_maxrss), apart from this process's own.
// BM_ReportEveryYear and BM_ReportEveryYearTool run the report-every-year deck (13
// nuclides, 1000 years, a report in every year: about 10 MB of output), in this process
// and as a whole `kem run` process; bytes are the bytes of KEM.OUT and KEM.GRP.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kem/kem.h"

namespace {

namespace fs = std::filesystem;

// A fresh run directory holding the deck of bench/decks/<deck>/; removed at the end.
class RunDirectory {
 public:
  explicit RunDirectory(const std::string& deck) {
    std::string pattern = (fs::temp_directory_path() / "kem-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    fs::copy_file(fs::path(KEM_BENCH_DECKS) / deck / "KEM.INP", path_ / "KEM.INP");
  }
  explicit RunDirectory(int years) : RunDirectory("years-" + std::to_string(years)) {}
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

// The bytes of the report and the results file of the run in `dir`.
double output_bytes(const fs::path& dir) {
  return static_cast<double>(fs::file_size(dir / "KEM.OUT") + fs::file_size(dir / "KEM.GRP"));
}

void BM_ReportEveryYear(benchmark::State& state) {
  const RunDirectory dir("report-every-year");
  for (auto _ : state) {
    const kem::RunResult result = kem::run_assessment(dir.path());
    if (result.outcome != kem::Outcome::completed) {
      state.SkipWithError(("run did not complete: " + result.message).c_str());
      break;
    }
  }
  const double bytes = output_bytes(dir.path());
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["output_MB"] = bytes / 1.0e6;
}
BENCHMARK(BM_ReportEveryYear)->Unit(benchmark::kMillisecond);

// `kem run DIR` as a child process, its standard output to /dev/null; the exit status, or
// -1 when it could not be started or did not exit.
int run_tool(const fs::path& dir) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string tool = KEM_TOOL, command = "run", where = dir.string();
  char* argv[] = {tool.data(), command.data(), where.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, tool.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The whole process: start-up, reading the deck, the run, writing and closing the files.
void BM_ReportEveryYearTool(benchmark::State& state) {
  const RunDirectory dir("report-every-year");
  for (auto _ : state) {
    if (run_tool(dir.path()) != 0) {
      state.SkipWithError("kem run failed");
      break;
    }
  }
  const double bytes = output_bytes(dir.path());
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["output_MB"] = bytes / 1.0e6;
}
BENCHMARK(BM_ReportEveryYearTool)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
