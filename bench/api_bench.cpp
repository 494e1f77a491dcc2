// The library's in-memory run against the run in a directory, on the small site of
// examples/small-site (the base deck of examples/sweep): what one sweep sample costs each
// way. BM_FileRun runs in a directory and reads the tables back from KEM.GRP;
// BM_InMemoryRun gives the tables without a file, forming no report text;
// BM_InMemoryRunKeptReport keeps the report's text as well; BM_ResultsParse is the
// reading of the tables from the results file's text alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kem/kem.h"

namespace {

namespace fs = std::filesystem;

fs::path small_site() {
  return fs::path(KEM_SOURCE_DIR) / "examples" / "small-site";
}

void BM_FileRun(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "kem-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  const fs::path dir = pattern;
  fs::copy_file(small_site() / "KEM.INP", dir / "KEM.INP");
  for (auto _ : state) {
    const kem::RunResult result = kem::run_assessment(dir);
    if (result.outcome != kem::Outcome::completed) {
      state.SkipWithError(("run did not complete: " + result.message).c_str());
      break;
    }
    benchmark::DoNotOptimize(kem::read_results(dir).grand_total_health_effects());
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
BENCHMARK(BM_FileRun)->Unit(benchmark::kMicrosecond);

void in_memory(benchmark::State& state, bool keep_report) {
  const kem::Deck deck = kem::Deck::read(small_site());
  kem::RunOptions options;
  options.keep_report = keep_report;
  for (auto _ : state) {
    const kem::Run run = kem::run(deck, options);
    if (!run.completed()) {
      state.SkipWithError(("run did not complete: " + run.message).c_str());
      break;
    }
    benchmark::DoNotOptimize(run.results.grand_total_health_effects());
  }
}

void BM_InMemoryRun(benchmark::State& state) {
  in_memory(state, false);
}
BENCHMARK(BM_InMemoryRun)->Unit(benchmark::kMicrosecond);

void BM_InMemoryRunKeptReport(benchmark::State& state) {
  in_memory(state, true);
}
BENCHMARK(BM_InMemoryRunKeptReport)->Unit(benchmark::kMicrosecond);

void BM_ResultsParse(benchmark::State& state) {
  const kem::Deck deck = kem::Deck::read(small_site());
  kem::RunOptions options;
  options.keep_results_text = true;
  const kem::Run run = kem::run(deck, options);
  for (auto _ : state) {
    benchmark::DoNotOptimize(kem::parse_results(*run.results_text, deck).tables().size());
  }
}
BENCHMARK(BM_ResultsParse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
