// Printing a summary must not change what is simulated: the end-of-run tables and the
// grand total of every sample deck are the same whichever years are report years, up to
// the rounding of the running averages (divided and multiplied back in each report year).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "deck/deck_fields.h"
#include "kem/kem.h"
#include "support/test_support.h"

namespace kem {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(KEM_SOURCE_DIR) / "examples";

// The deck with its report years changed (card 2).
std::string with_report_years(std::string deck, int interval, int offset) {
  const std::size_t first_end = deck.find('\n');
  const std::size_t second_end = deck.find('\n', first_end + 1);
  std::string card = deck.substr(first_end + 1, second_end - first_end - 1);
  const bool cr = !card.empty() && card.back() == '\r';
  if (cr) card.pop_back();
  write_field(card, deck_field("report_interval"), interval);
  write_field(card, deck_field("report_offset"), offset);
  if (cr) card.push_back('\r');
  return deck.replace(first_end + 1, second_end - first_end - 1, card);
}

// The numbers of the report from the end-of-run tables on.
std::vector<double> end_of_run_numbers(const std::string& report) {
  const std::size_t start = report.find(" MAXIMUM AND AVERAGE ONSITE CONCENTRATIONS");
  EXPECT_NE(start, std::string::npos);
  static const std::regex kNumber(R"(-?\d+\.\d*(E[+-]\d+)?)");
  std::vector<double> numbers;
  const std::string tail = report.substr(start == std::string::npos ? 0 : start);
  for (std::sregex_iterator it(tail.begin(), tail.end(), kNumber), end; it != end; ++it)
    numbers.push_back(std::stod(it->str()));
  return numbers;
}

struct Outcome {
  std::vector<double> numbers;
  double grand_total = 0.0;
};

Outcome run_example(const std::string& example, int interval, int offset) {
  const fs::path dir = test::make_run_directory(
      "report-years-" + example + "-" + std::to_string(interval) + "-" + std::to_string(offset));
  for (const auto& entry : fs::directory_iterator(kExamples / example))
    fs::copy_file(entry.path(), dir / entry.path().filename());
  test::write_file(dir / "KEM.INP",
                   with_report_years(test::read_file(dir / "KEM.INP"), interval, offset));
  const RunResult result = run_assessment(dir);
  EXPECT_EQ(result.outcome, kem::Outcome::completed) << result.message;
  Outcome out;
  if (result.summary) out.grand_total = result.summary->grand_total_health_effects;
  out.numbers = end_of_run_numbers(test::read_file(dir / "KEM.OUT"));
  return out;
}

TEST(ReportYears, EndOfRunTablesDoNotDependOnTheReportYears) {
  struct Row {
    int line;
    int interval, offset;
  } rows[] = {
      {__LINE__, 1, 0}, {__LINE__, 3, 0}, {__LINE__, 7, 2}, {__LINE__, 10, 5}, {__LINE__, 99, 0},
  };
  for (const std::string example : {"small-site", "application-site", "climate-site"}) {
    SCOPED_TRACE(example);
    // Reports every 25 years are the yardstick.
    const Outcome shipped = run_example(example, 25, 0);
    ASSERT_GT(shipped.numbers.size(), 100u);
    ASSERT_GT(shipped.grand_total, 0.0);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.line);
      const Outcome other = run_example(example, row.interval, row.offset);
      ASSERT_EQ(other.numbers.size(), shipped.numbers.size());
      // The running averages are divided by the year and multiplied back in each report
      // year; the tables print five significant digits.
      EXPECT_NEAR(other.grand_total, shipped.grand_total, shipped.grand_total * 2e-4);
      int differing = 0;
      for (std::size_t i = 0; i < shipped.numbers.size(); ++i) {
        const double a = shipped.numbers[i];
        const double b = other.numbers[i];
        const double scale = std::max(std::abs(a), std::abs(b));
        if (std::abs(a - b) > scale * 2e-4) {
          ++differing;
          ADD_FAILURE() << "number " << i << ": " << a << " against " << b;
          if (differing > 5) break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kem
