// No run writes a value that is not finite: a model state built past the deck checks and
// poisoned (NaN or +Inf in an inventory, a risk factor, a running sum) stops the run at
// the first table that would carry it, with the year, the table and the nuclide in the
// report's error line, and a results file without its closing record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "kem/kem.h"
#include "records/errors.h"
#include "run/run_fixture.h"
#include "run/yearly_step.h"
#include "support/test_support.h"

namespace kem {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Any of the forms the record layer gives a value that is not finite.
bool holds_non_finite_text(const std::string& text) {
  for (const char* token : {"NaN", "Infinity", "Inf", "nan", "inf"}) {
    if (text.find(token) != std::string::npos) return true;
  }
  return false;
}

TEST(NonFiniteRun, StopsAtTheFirstTableThatWouldCarryTheValue) {
  // small_site: CO-60, SR-90 and TC-99 over 20 years reported in years 1, 5, 10, 15, 20.
  const std::string deck = test::read_file(test::reference_case("small_site") / "KEM.INP");
  struct Row {
    int line;
    int poisoned_after;  // the value is set after this year (0: before the first)
    std::function<void(ModelState&)> poison;
    std::string reason;
  };
  const Row rows[] = {
      {__LINE__, 0, [](ModelState& s) { s.layers.absorbing_inventory[kActive][2] = kNaN; },
       "NON-FINITE RESULT IN YEAR 1, NUCLIDE TRANSPORT INFORMATION, SR-90, KEM.OUT"},
      {__LINE__, 7, [](ModelState& s) { s.layers.absorbing_inventory[kTop][1] = kInf; },
       "NON-FINITE RESULT IN YEAR 10, NUCLIDE TRANSPORT INFORMATION, CO-60, KEM.OUT"},
      // An effect: every fatal risk factor of TC-99 infinite. The pathway sums come first.
      {__LINE__, 3,
       [](ModelState& s) {
         for (float& f : s.slots.risk_factor[3][1]) f = kInf;
       },
       "NON-FINITE RESULT IN YEAR 5, PATHWAY RISK SUMMARY, KEM.OUT"},
      // After the last year: the end-of-run tables.
      {__LINE__, 20, [](ModelState& s) { s.sums.pumped_from_wells[3] = kInf; },
       "NON-FINITE RESULT AFTER THE LAST YEAR, AGGREGATED VALUES OF RADIOACTIVITY, TC-99, "
       "KEM.OUT"},
      {__LINE__, 20, [](ModelState& s) { s.slots.residual_conversion_factor[2] = kNaN; },
       "NON-FINITE RESULT AFTER THE LAST YEAR, HEALTH EFFECTS RESULTING FROM RESIDUAL "
       "RADIOACTIVITY, SR-90, KEM.OUT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    auto run = test::start_run(deck, "non-finite-" + std::to_string(row.line));
    ModelState& s = *run.state;
    std::string reason;
    int report_line = 0;
    try {
      if (row.poisoned_after == 0) row.poison(s);
      for (int y = 1; y <= s.deck.simulation_years; ++y) {
        simulate_year(s, *run.units, y);
        if (y == row.poisoned_after) row.poison(s);
      }
      test::finish_run(run);
      ADD_FAILURE() << "the run completed";
    } catch (const FatalStop& stop) {
      EXPECT_STREQ(stop.what(), "Stop - Program terminated.");
      reason = stop.reason;
      report_line = stop.report_line;
    }
    // As the run API leaves them after a stop.
    run.units->report.close();
    run.units->results.close();
    EXPECT_EQ(reason, row.reason);

    const std::string report = run.report();
    const std::vector<std::string> lines = test::records_of(report);
    ASSERT_GT(report_line, 1);
    ASSERT_EQ(static_cast<std::size_t>(report_line), lines.size());
    EXPECT_EQ(lines[static_cast<std::size_t>(report_line - 1)], "*** ERROR :***  " + row.reason);
    EXPECT_EQ(lines[static_cast<std::size_t>(report_line - 2)], "");
    EXPECT_FALSE(holds_non_finite_text(report));

    const std::string results = run.results();
    EXPECT_FALSE(holds_non_finite_text(results));
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front(), '"');
    EXPECT_NE(results.substr(results.size() - 3), "\"\r\n") << "the closing record is there";
  }
}

// The echo shows values derived at input before the deck checks run: a deck whose porosity
// beneath the waste is 0 makes the vertical water velocity of the echo infinite. That
// statement is left out with its error line, and the run stops with the check that names
// the cause.
TEST(NonFiniteRun, AValueOfTheEchoThatIsNotFiniteLeavesTheDeckChecksTheirSay) {
  // small_site with 0 for porosity_below_waste (card 15, columns 51-60).
  std::string deck = test::read_file(test::reference_case("small_site") / "KEM.INP");
  std::size_t card15 = 0;
  for (int line = 1; line < 15; ++line) card15 = deck.find('\n', card15) + 1;
  deck.replace(card15 + 50, 10, "        0.");
  const auto dir = test::make_run_directory("non-finite-echo");
  test::write_file(dir / "KEM.INP", deck);
  const RunResult result = run_assessment(dir);
  ASSERT_EQ(result.outcome, Outcome::fatal_stop);
  EXPECT_EQ(result.stop_reason, "POROSITY BENEATH WASTE MUST BE POSITIVE");
  const std::string report = test::read_file(dir / "KEM.OUT");
  EXPECT_FALSE(holds_non_finite_text(report));
  const std::vector<std::string> records = test::records_of(report);
  EXPECT_EQ(records.at(static_cast<std::size_t>(result.stop_report_line - 1)),
            "*** ERROR :***  POROSITY BENEATH WASTE MUST BE POSITIVE");
  const auto echo_error = std::find(records.begin(), records.end(),
                                    "*** ERROR :***  NON-FINITE RESULT IN INPUT ECHO, KEM.OUT");
  ASSERT_NE(echo_error, records.end());
  EXPECT_LT(echo_error - records.begin(), result.stop_report_line - 1);
  // The refused statement (waste-to-aquifer distance, vertical velocity, gradient) is left
  // out; the echo goes on after it.
  EXPECT_EQ(report.find("VERTICAL WATER VELOCITY IS"), std::string::npos);
  EXPECT_NE(report.find("DISTANCE TO BOUNDARY WELL FROM CENTER OF WASTE IS"), std::string::npos);
}

}  // namespace
}  // namespace kem
