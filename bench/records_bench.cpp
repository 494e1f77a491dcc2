// Rendering speed of report and results-file rows, next to snprintf of the same values
// in the same binary. Items are records; bytes are the characters of the records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "records/output_unit.h"
#include "records/value.h"

namespace {

using kem::records::Format;
using kem::records::Value;
using kem::records::ValueList;

constexpr int kRows = 256;

// Values over the magnitudes a report shows, both signs, some zeros.
std::vector<float> sample_values(std::size_t n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> mantissa(1.0f, 10.0f);
  std::uniform_int_distribution<int> exponent(-30, 20);
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    const int e = exponent(rng);
    float x = mantissa(rng) * std::pow(10.0f, static_cast<float>(e));
    if (i % 7 == 3) x = -x;
    if (i % 29 == 5) x = 0.0f;
    v[i] = x;
  }
  return v;
}

// Appends row after row (cycling over kRows prepared rows) into a buffer that is emptied
// when it grows large; one iteration is one record.
template <typename AppendRow>
void time_rows(benchmark::State& state, AppendRow append_row) {
  std::string out;
  out.reserve(1 << 20);
  std::size_t bytes = 0;
  std::size_t r = 0;
  for (auto _ : state) {
    append_row(r, out);
    if (++r == kRows) r = 0;
    if (out.size() > (1 << 19)) {
      bytes += out.size();
      benchmark::DoNotOptimize(out.data());
      out.clear();
    }
  }
  bytes += out.size();
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_RenderResultsRow(benchmark::State& state) {
  static const Format kRow("(1P,12(A1,E12.5))");
  const std::vector<float> v = sample_values(kRows * 12);
  std::vector<ValueList> rows(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < 12; ++c) rows[r].push_tabbed(v[static_cast<std::size_t>(r * 12 + c)]);
  time_rows(state,
            [&](std::size_t r, std::string& out) { kem::records::render(kRow, rows[r], out); });
}
BENCHMARK(BM_RenderResultsRow);

void BM_SnprintfResultsRow(benchmark::State& state) {
  const std::vector<float> v = sample_values(kRows * 12);
  time_rows(state, [&](std::size_t r, std::string& out) {
    char buf[256];
    char* p = buf;
    for (std::size_t c = 0; c < 12; ++c)
      p += std::snprintf(p, 32, "\t%12.5E", static_cast<double>(v[r * 12 + c]));
    *p++ = '\r';
    *p++ = '\n';
    out.append(buf, static_cast<std::size_t>(p - buf));
  });
}
BENCHMARK(BM_SnprintfResultsRow);

void BM_RenderReportRow(benchmark::State& state) {
  static const Format kRow("(1X,A8,1X,9(2X,1P,E11.4))");
  const std::vector<float> v = sample_values(kRows * 9);
  std::vector<ValueList> rows(kRows);
  for (int r = 0; r < kRows; ++r) {
    rows[r].push(std::string_view("CS-137  "));
    for (int c = 0; c < 9; ++c) rows[r].push(v[static_cast<std::size_t>(r * 9 + c)]);
  }
  time_rows(state,
            [&](std::size_t r, std::string& out) { kem::records::render(kRow, rows[r], out); });
}
BENCHMARK(BM_RenderReportRow);

void BM_SnprintfReportRow(benchmark::State& state) {
  const std::vector<float> v = sample_values(kRows * 9);
  time_rows(state, [&](std::size_t r, std::string& out) {
    char buf[256];
    char* p = buf;
    p += std::snprintf(p, 32, " %8.8s ", "CS-137  ");
    for (std::size_t c = 0; c < 9; ++c)
      p += std::snprintf(p, 32, "  %11.4E", static_cast<double>(v[r * 9 + c]));
    *p++ = '\r';
    *p++ = '\n';
    out.append(buf, static_cast<std::size_t>(p - buf));
  });
}
BENCHMARK(BM_SnprintfReportRow);

// Report writing through an output unit into a file: rows of both kinds with a heading
// now and then, as a report and a results file hold them, the file written out as the
// unit's buffer fills and closed at the end. Bytes are the characters of the file.
// `guarded`: the unit refuses values that are not finite, as a run's units do, and the
// row's nuclide is named in its context before each row, as the report's writers do.
void write_report_file(benchmark::State& state, bool guarded) {
  static const Format kResults("(1P,12(A1,E12.5))");
  static const Format kReport("(1X,A8,1X,9(2X,1P,E11.4))");
  static const Format kHeading("(/,/,5X,'*** NUCLIDE INFORMATION ***',/)");
  const std::vector<float> v = sample_values(kRows * 12);
  std::vector<ValueList> results(kRows);
  std::vector<ValueList> report(kRows);
  for (int r = 0; r < kRows; ++r) {
    report[r].push(std::string_view("CS-137  "));
    for (int c = 0; c < 12; ++c) {
      const float x = v[static_cast<std::size_t>(r * 12 + c)];
      results[r].push_tabbed(x);
      if (c < 9) report[r].push(x);
    }
  }
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kem-bench-report-" + std::to_string(getpid()));
  constexpr int kRecordsPerFile = 20000;
  std::size_t bytes = 0;
  for (auto _ : state) {
    kem::records::OutputUnit unit;
    unit.open(path, "KEM.OUT");
    if (guarded) unit.guard_against_non_finite(unit);
    for (int i = 0; i < kRecordsPerFile; ++i) {
      const auto r = static_cast<std::size_t>(i % kRows);
      if (i % 64 == 0) unit.write(kHeading, {});
      if (guarded) unit.context().row = "CS-137  ";
      unit.write(i % 2 == 0 ? kResults : kReport, i % 2 == 0 ? results[r] : report[r]);
    }
    unit.close();
    bytes += std::filesystem::file_size(path);
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * kRecordsPerFile);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
void BM_WriteReportFile(benchmark::State& state) {
  write_report_file(state, false);
}
BENCHMARK(BM_WriteReportFile)->Unit(benchmark::kMillisecond);

void BM_WriteReportFileGuarded(benchmark::State& state) {
  write_report_file(state, true);
}
BENCHMARK(BM_WriteReportFileGuarded)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
