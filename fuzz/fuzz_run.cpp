// A whole run on a fuzzed KEM.INP in a run directory that also holds the four regional
// climate files and the climate file of the climate reference case. A year count above
// 20 on card 2 is brought down to 2..20 so that every execution stays short.
//
// Properties: run_assessment returns completed, fatal_stop or input_error, with a
// message naming the file for an input error; nothing escapes, hangs or leaks. A run
// that completed wrote no value that is not finite: neither KEM.OUT nor KEM.GRP holds
// "NaN", "Inf" (of "Infinity"), "nan" or "inf", save in the report where the deck itself
// holds that text (its copy and echo); its grand total is a number. A fatal stop carries
// a reason.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "kem/kem.h"
#include "records/input_unit.h"

namespace {

constexpr int kMostYears = 20;

// Rewrites columns 1-5 of the second record (simulation_years) when they read as more
// than kMostYears years; everything else stays as the fuzzer made it.
std::string with_short_run(std::string_view deck) {
  std::string text(deck);
  const std::size_t first_end = text.find('\n');
  if (first_end == std::string::npos) return text;
  const std::size_t start = first_end + 1;
  std::size_t end = text.find('\n', start);
  if (end == std::string::npos) end = text.size();
  std::string_view line(text.data() + start, end - start);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string field(line.substr(0, 5));
  field.resize(5, ' ');
  int years = 0;
  std::string why;
  if (!kem::records::read_integer_field(field, years, why) || years <= kMostYears) return text;
  char shortened[8];
  std::snprintf(shortened, sizeof shortened, "%5d", 2 + years % (kMostYears - 1));
  text.replace(start, std::min<std::size_t>(5, line.size()), shortened, 5);
  return text;
}

void prepare_directory() {
  static const bool prepared = [] {
    const auto& dir = kem::fuzz::scratch_directory();
    for (const char* name : {"INFIL.HS", "INFIL.HN", "INFIL.AS", "INFIL.AN"})
      kem::fuzz::write_file(dir / name,
                            kem::fuzz::read_source_file(std::string("data/climate/") + name));
    kem::fuzz::write_file(dir / "INFIL.INP", kem::fuzz::read_source_file(
                                                 "tests/reference-cases/climate_model/INFIL.INP"));
    return true;
  }();
  (void)prepared;
}

// The forms in which the record layer writes a value that is not finite, and the lower
// case of other writers.
constexpr std::array<std::string_view, 4> kNonFiniteTokens = {"NaN", "Inf", "nan", "inf"};

std::string read_output(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A completed run's files hold no value that is not finite. The report copies and echoes
// the deck's text, so a token the deck holds is looked for in the results file only.
void check_finite_outputs(const std::filesystem::path& dir, std::string_view deck) {
  const std::string report = read_output(dir / "KEM.OUT");
  const std::string results = read_output(dir / "KEM.GRP");
  for (const std::string_view token : kNonFiniteTokens) {
    if (const std::size_t at = results.find(token); at != std::string::npos)
      kem::fuzz::fail("a completed run wrote a value that is not finite to KEM.GRP",
                      std::string_view(results).substr(at < 40 ? 0 : at - 40, 80));
    if (deck.find(token) != std::string_view::npos) continue;
    if (const std::size_t at = report.find(token); at != std::string::npos)
      kem::fuzz::fail("a completed run wrote a value that is not finite to KEM.OUT",
                      std::string_view(report).substr(at < 60 ? 0 : at - 60, 120));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepare_directory();
  const auto& dir = kem::fuzz::scratch_directory();
  const std::string deck =
      with_short_run(std::string_view(reinterpret_cast<const char*>(data), size));
  kem::fuzz::write_file(dir / "KEM.INP", deck);
  const kem::RunResult result = kem::run_assessment(dir);
  switch (result.outcome) {
    case kem::Outcome::completed:
      check_finite_outputs(dir, deck);
      if (!result.summary || !std::isfinite(result.summary->grand_total_health_effects))
        kem::fuzz::fail("a completed run without a finite grand total", "");
      break;
    case kem::Outcome::fatal_stop:
      if (result.message.empty()) kem::fuzz::fail("a fatal stop without its message", "");
      if (result.stop_reason.empty()) kem::fuzz::fail("a fatal stop without its reason", "");
      break;
    case kem::Outcome::input_error: {
      const std::string_view m = result.message;
      if (m.rfind("KEM.INP: ", 0) != 0 && m.rfind("INFIL.", 0) != 0)
        kem::fuzz::fail("an input error that names no input file", m);
      break;
    }
    default:
      kem::fuzz::fail("a run that ended with no outcome of the three", result.message);
  }
  return 0;
}
