// A whole run on a fuzzed KEM.INP in a run directory that also holds the four regional
// climate files and the climate file of the climate reference case. A year count above
// 20 on card 2 is brought down to 2..20 so that every execution stays short.
//
// Properties: run_assessment returns completed, fatal_stop or input_error, with a
// message naming the file for an input error; nothing escapes, hangs or leaks.
#include <cstdint>
#include <cstdio>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepare_directory();
  const auto& dir = kem::fuzz::scratch_directory();
  kem::fuzz::write_file(
      dir / "KEM.INP", with_short_run(std::string_view(reinterpret_cast<const char*>(data), size)));
  const kem::RunResult result = kem::run_assessment(dir);
  switch (result.outcome) {
    case kem::Outcome::completed:
      break;
    case kem::Outcome::fatal_stop:
      if (result.message.empty()) kem::fuzz::fail("a fatal stop without its message", "");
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
