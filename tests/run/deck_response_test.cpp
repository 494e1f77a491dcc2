// The output follows the deck: the small reference deck with its years or its report
// interval changed gives a report of those years with totals of its own, not the files
// stored for the unchanged deck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_fixture.h"
#include "support/test_support.h"

namespace kem {
namespace {

// The deck's line `line` (1-based) with the I5 field `item` (1-based) replaced.
std::string with_control_field(std::string deck, int line, int item, int value) {
  std::size_t start = 0;
  for (int l = 1; l < line; ++l) start = deck.find('\n', start) + 1;
  std::string text = std::to_string(value);
  text.insert(0, 5 - text.size(), ' ');
  deck.replace(start + static_cast<std::size_t>(5 * (item - 1)), 5, text);
  return deck;
}

std::vector<int> summary_years(const std::vector<std::string>& report) {
  std::vector<int> years;
  for (const std::string& line : report) {
    const std::size_t at = line.find("* YEAR ");
    if (at != std::string::npos && line.find("ANNUAL SUMMARY") != std::string::npos)
      years.push_back(std::stoi(line.substr(at + 7, 5)));
  }
  return years;
}

std::string line_with(const std::vector<std::string>& report, const std::string& text) {
  for (const std::string& line : report)
    if (line.find(text) != std::string::npos) return line;
  return "";
}

TEST(DeckResponse, ChangedYearsAndIntervalReachTheReport) {
  struct Row {
    int line;
    int item;  // of the control card: 1 simulation years, 8 report interval
    int value;
    int years;
    std::vector<int> report_years;
  };
  const Row rows[] = {
      {__LINE__, 1, 30, 30, {1, 5, 10, 15, 20, 25, 30}},
      {__LINE__, 1, 12, 12, {1, 5, 10}},
      {__LINE__, 8, 4, 20, {1, 4, 8, 12, 16, 20}},
  };
  const std::string deck = test::read_file(test::reference_case("small_site") / "KEM.INP");
  const auto stored =
      test::records_of(test::read_file(test::reference_case("small_site") / "expected/KEM.OUT"));
  const std::string stored_results =
      test::read_file(test::reference_case("small_site") / "expected/KEM.GRP");
  ASSERT_EQ(summary_years(stored), (std::vector<int>{1, 5, 10, 15, 20}));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const auto run = test::run_whole(with_control_field(deck, 2, r.item, r.value), "deck-response");
    const auto report = test::records_of(run.report());
    EXPECT_EQ(summary_years(report), r.report_years);
    const std::string y = std::to_string(r.years);
    const std::string i5 = std::string(5 - y.size(), ' ') + y;
    EXPECT_NE(line_with(report, "* SUMMARY TABLE FOR YEAR " + i5 + " *"), "");
    EXPECT_NE(line_with(report, "AGGREGATED VALUES OF RADIOACTIVITY FOR " + i5 + " YEARS"), "");
    EXPECT_NE(run.results(), stored_results);
    // The run's totals are its own.
    const std::string totals = line_with(report, " TOTALS:");
    ASSERT_NE(totals, "");
    if (r.item == 1) {
      EXPECT_NE(totals, line_with(stored, " TOTALS:"));
    }
    EXPECT_EQ(run.results().substr(run.results().size() - 16), "\t 0.00000E+00\"\r\n");
  }
}

}  // namespace
}  // namespace kem
