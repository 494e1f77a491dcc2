// Deck values the model cannot run with: the report line of each failed check and the
// fatal stop, at the places of the deck where they are made.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "deck/deck_builder.h"
#include "support/test_support.h"

namespace kem::test {
namespace {

// Gives the fixed runs of spaces in the expected records, so that a text shifted by one column
// fails the comparison. A negative n would turn into a huge size in the cast, and the string
// constructor would throw.
std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Lines of a report whose every record ends with CR LF.
int report_lines(const std::string& report) {
  // Each CR LF pair counts as one line and the search resumes behind it, so "a\r\n\r\nb\r\n" gives
  // 3, blank record included, and an empty report gives 0. Text after the last pair is not
  // counted, which makes the result the one-based number of the last complete record.
  int lines = 0;
  for (std::size_t at = 0; (at = report.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  return lines;
}

TEST(NuclideCount, OutsideOneToFortySixStopsAfterTheSiteLocation) {
  // 0 and 47 lie directly outside the accepted range; -1 adds a negative count.
  const int counts[] = {0, 47, -1};
  for (int count : counts) {
    SCOPED_TRACE(count);
    // The deck carries the cards of one nuclide whatever the count says, so card 2 alone makes the
    // reader stop.
    DeckBuilder builder;
    // The cards after card 4 are not read: an unreadable field there changes nothing.
    builder.add(TestNuclide::plain("CO-60"))
        .nuclide_count(count)
        .set("contamination_width", "1.2.3");
    auto run = read_deck(builder.text(), "nuclide-count");
    ASSERT_EQ(run->ending, DeckRun::Ending::fatal_stop);
    EXPECT_EQ(run->message, "Stop - Program terminated.");
    const auto& r = run->report;
    // The records are counted back from the end below. With fewer than four, the unsigned
    // subtraction would wrap round and index far outside the vector, so the test has to end here.
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[r.size() - 4], blanks(5) + "*** CONTROL INFORMATION ***");
    // The 37 trailing blanks are part of the record: a report that trims its lines fails here.
    EXPECT_EQ(r[r.size() - 3],
              blanks(9) + "THE CONTAMINATED SITE IS LOCATED AT HUMID NORTH" + blanks(37));
    EXPECT_EQ(r[r.size() - 2], "");
    EXPECT_EQ(r[r.size() - 1], "*** ERROR :***  INVALID NUMBER OF NUCLIDES");
  }
}

TEST(NuclideCount, FortySixNuclidesWithoutARadonParentAreRead) {
  DeckBuilder builder;
  // The same name 46 times is accepted, so this fills the deck to its upper limit without needing
  // 46 different nuclides.
  for (int n = 1; n <= 46; ++n) builder.add(TestNuclide::plain("CS-137"));
  auto run = read_deck(builder.text(), "forty-six");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  // Without a radon parent no slots are added behind the nuclides, so the count of slots is the
  // count of the deck.
  EXPECT_EQ(run->slots.slot_count, 46);
  EXPECT_FALSE(run->slots.radon_group);
}

// The whole program: exit status 1, the stop message on standard output, an empty
// results file.
TEST(NuclideCount, TheProgramEndsWithStatusOneAndAnEmptyResultsFile) {
  const int counts[] = {0, 47};
  for (int count : counts) {
    SCOPED_TRACE(count);
    DeckBuilder builder;
    builder.add(TestNuclide::plain("CO-60")).nuclide_count(count);
    const auto dir = make_run_directory("nuclide-count-program");
    write_file(dir / "KEM.INP", builder.text());
    // The quotes keep a path with spaces in one piece for the shell. The two streams go to
    // separate files so that each can be compared as a whole, and stray output on either one fails
    // the test.
    const std::string command = std::string("'") + KEM_BINARY + "' '" + dir.string() + "' > '" +
                                (dir / "stdout").string() + "' 2> '" + (dir / "stderr").string() +
                                "'";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so this is asserted first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_file(dir / "stdout"), "Stop - Program terminated.\n");
    EXPECT_EQ(read_file(dir / "KEM.GRP"), "");
    const std::string report = read_file(dir / "KEM.OUT");
    // The first CR LF ends the record before, the second is the blank record in front of the
    // error. Comparing the tail with both proves the blank line as well as the error being last.
    const std::string last = "\r\n\r\n*** ERROR :***  INVALID NUMBER OF NUCLIDES\r\n";
    // Keeps the subtraction in the substr below from wrapping round on a report shorter than the
    // expected tail.
    ASSERT_GE(report.size(), last.size());
    EXPECT_EQ(report.substr(report.size() - last.size()), last);
    // The tool names the reason and its line, the report's last.
    EXPECT_EQ(read_file(dir / "stderr"), "kem: fatal stop: INVALID NUMBER OF NUCLIDES (" +
                                             (dir / "KEM.OUT").string() + " line " +
                                             std::to_string(report_lines(report)) + ")\n");
  }
}

TEST(RunLength, YearsOutsideTwoToTenThousandOrNoReportIntervalStop) {
  // `line` takes __LINE__ in each row, so the trace of a failure leads to the row of the table and
  // not just to the loop.
  struct Row {
    int line;
    const char* years;
    const char* interval;
    const char* error;  // nullptr: the deck is read
  };
  // The years are tried on both sides of each limit: 1 fails and 2 is read, 10000 is read and
  // 10001 fails. The row with -20 and 0 breaks both rules and expects the error of the years
  // alone.
  const Row rows[] = {
      {__LINE__, "1", "5", "INVALID NUMBER OF SIMULATION YEARS"},
      {__LINE__, "0", "5", "INVALID NUMBER OF SIMULATION YEARS"},
      {__LINE__, "10001", "5", "INVALID NUMBER OF SIMULATION YEARS"},
      {__LINE__, "-20", "0", "INVALID NUMBER OF SIMULATION YEARS"},  // the first stops
      {__LINE__, "20", "0", "INVALID REPORT INTERVAL"},
      {__LINE__, "20", "-5", "INVALID REPORT INTERVAL"},
      {__LINE__, "2", "1", nullptr},
      {__LINE__, "10000", "500", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckBuilder builder;
    builder.add(TestNuclide::plain("CO-60"))
        .set("simulation_years", row.years)
        .set("report_interval", row.interval);
    auto run = read_deck(builder.text(), "run-length");
    if (row.error == nullptr) {
      EXPECT_EQ(run->ending, DeckRun::Ending::read) << run->message;
      continue;
    }
    ASSERT_EQ(run->ending, DeckRun::Ending::fatal_stop);
    EXPECT_EQ(run->message, "Stop - Program terminated.");
    const auto& r = run->report;
    // Right after the site location line, before the control echo.
    ASSERT_GE(r.size(), 3u);
    // The start of the line is enough here, since the full record with its trailing blanks is
    // compared in the test of the nuclide count. Finding it exactly three records from the end
    // also proves that a single error was written: a second one would push it further up.
    EXPECT_TRUE(r[r.size() - 3].starts_with(blanks(9) + "THE CONTAMINATED SITE IS LOCATED AT"));
    EXPECT_EQ(r[r.size() - 2], "");
    EXPECT_EQ(r[r.size() - 1], std::string("*** ERROR :***  ") + row.error);
  }
}

// The nuclide count is checked before the run length: a deck failing both names the count.
TEST(RunLength, TheNuclideCountIsCheckedFirst) {
  DeckBuilder builder;
  // One nuclide's cards are present, but all three checked values of card 2 are bad, so the
  // outcome depends on the order of the checks alone.
  builder.add(TestNuclide::plain("CO-60"))
      .nuclide_count(0)
      .set("simulation_years", "1")
      .set("report_interval", "0");
  auto run = read_deck(builder.text(), "count-first");
  ASSERT_EQ(run->ending, DeckRun::Ending::fatal_stop);
  EXPECT_EQ(run->report.back(), "*** ERROR :***  INVALID NUMBER OF NUCLIDES");
  // find returns -1 for a text that stands in no record, so a negative result means the years were
  // never reported.
  EXPECT_LT(run->find("INVALID NUMBER OF SIMULATION YEARS"), 0);
}

// Every stop point of the deck checks through the whole program: exit status 1, the stop
// message on standard output, the error line last in the report, an empty results file.
TEST(DeckChecks, EveryStopPointEndsTheProgramWithStatusOne) {
  // `fields` holds the values laid over the complete deck, and `nuclides` counts the RA-226 too.
  struct Row {
    int line;
    std::vector<std::pair<const char*, const char*>> fields;
    int nuclides;
    const char* error;
  };
  // Each row fails a single check, so the reason on standard error and the last record of the
  // report must be the same text. The row with 41 nuclides needs no field: 41 passes the check of
  // the nuclide count, but with six more slots for the radon group it comes to 47, one above the
  // limit of 46.
  const Row rows[] = {
      {__LINE__, {{"simulation_years", "10001"}}, 1, "INVALID NUMBER OF SIMULATION YEARS"},
      {__LINE__, {{"report_interval", "0"}}, 1, "INVALID REPORT INTERVAL"},
      {__LINE__, {}, 41, "TOO MANY NUCLIDES FOR THE RADON GROUP"},
      {__LINE__, {{"wind_speed", "0."}}, 1, "WIND VELOCITY MUST BE POSITIVE"},
      {__LINE__, {{"air_exchange_rate", "0."}}, 1, "AIR EXCHANGE RATE MUST BE POSITIVE"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckBuilder builder;
    // Starting at 1 adds one nuclide fewer than the row asks for; the RA-226 that follows makes up
    // the number. A row with 1 therefore has the radon parent alone.
    for (int n = 1; n < row.nuclides; ++n) builder.add(TestNuclide::plain("CS-137"));
    builder.add(TestNuclide::plain("RA-226"));  // a radon parent: the house is checked
    for (const auto& [field, value] : row.fields) builder.set(field, value);
    const auto dir = make_run_directory("deck-check-program");
    write_file(dir / "KEM.INP", builder.text());
    const std::string command = std::string("'") + KEM_BINARY + "' '" + dir.string() + "' > '" +
                                (dir / "stdout").string() + "' 2> '" + (dir / "stderr").string() +
                                "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_file(dir / "stdout"), "Stop - Program terminated.\n");
    EXPECT_EQ(read_file(dir / "KEM.GRP"), "");
    const std::string report = read_file(dir / "KEM.OUT");
    // The reason comes without the "*** ERROR :***" prefix it has in the report, while the line
    // number still points at the prefixed record.
    EXPECT_EQ(read_file(dir / "stderr"), "kem: fatal stop: " + std::string(row.error) + " (" +
                                             (dir / "KEM.OUT").string() + " line " +
                                             std::to_string(report_lines(report)) + ")\n");
    const std::string last = std::string("\r\n\r\n*** ERROR :***  ") + row.error + "\r\n";
    ASSERT_GE(report.size(), last.size());
    EXPECT_EQ(report.substr(report.size() - last.size()), last);
  }
}

TEST(RadonGroupRoom, ARadonParentNeedsSixSlotsAfterTheNuclides) {
  struct Row {
    int line;
    int nuclides;
    bool parent;
    bool stops;
  };
  // The limit is 46 slots in all. With a parent, 40 nuclides and 6 more slots fill it exactly and
  // are read, while 41 come to 47 and stop. The 45 nuclides without a parent show that the room is
  // asked for only when a radon group is needed.
  const Row rows[] = {
      {__LINE__, 41, true, true},
      {__LINE__, 46, true, true},
      {__LINE__, 40, true, false},
      {__LINE__, 45, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckBuilder builder;
    for (int n = 1; n < row.nuclides; ++n) builder.add(TestNuclide::plain("CS-137"));
    // The last nuclide alone decides whether there is a parent; the ones before it are the same in
    // each row.
    builder.add(TestNuclide::plain(row.parent ? "RA-226" : "SR-90"));
    auto run = read_deck(builder.text(), "radon-room");
    if (!row.stops) {
      ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
      // A parent adds its six slots to the table: 40 nuclides end with 46 slots, 45 without a
      // parent stay at 45.
      EXPECT_EQ(run->slots.slot_count, row.nuclides + (row.parent ? 6 : 0));
      continue;
    }
    ASSERT_EQ(run->ending, DeckRun::Ending::fatal_stop);
    const auto& r = run->report;
    // Right after the inventory cards: the last lines are the nuclide heading and the
    // error, no property row.
    EXPECT_EQ(r[r.size() - 3], blanks(16) + "BQ" + blanks(11) + "1/Y" + blanks(10) + "MG/L");
    EXPECT_EQ(r[r.size() - 2], "");
    EXPECT_EQ(r[r.size() - 1], "*** ERROR :***  TOO MANY NUCLIDES FOR THE RADON GROUP");
    // The flag must stay unset after the stop, although the deck does hold a radon parent.
    EXPECT_FALSE(run->slots.radon_group);
  }
}

// One deck and what becomes of it. The errors have to be listed in the order the reader checks,
// which need not be the order in which `fields` sets the values.
struct SiteCheck {
  int line;
  std::vector<std::pair<const char*, const char*>> fields;
  bool radon;                       // an RA-226 on the deck
  std::vector<const char*> errors;  // in report order; empty: the deck is read
};

TEST(SiteValues, EveryFailedCheckWritesItsLineAfterTheLastNuclideCard) {
  const char* kLength = "LENGTH PARALLEL TO AQUIFER MUST BE POSITIVE";
  // The width has to be above zero and strictly below twice the depth. With a depth of 2.0 the
  // limit is 4.0, so 4.0 itself fails and 3.99 is read.
  const char* kCrack = "CRACK WIDTH MUST BE POSITIVE AND BELOW TWICE THE BASEMENT DEPTH";
  const SiteCheck rows[] = {
      {__LINE__, {{"length_parallel", "0."}}, false, {kLength}},
      {__LINE__, {{"length_parallel", "-30."}}, false, {kLength}},
      {__LINE__,
       {{"porosity_below_waste", "0."}},
       false,
       {"POROSITY BENEATH WASTE MUST BE POSITIVE"}},
      {__LINE__,
       {{"annual_precipitation", "0."}},
       false,
       {"ANNUAL PRECIPITATION MUST BE POSITIVE"}},
      {__LINE__, {{"soil_bulk_density", "0."}}, false, {"SOIL BULK DENSITY MUST BE POSITIVE"}},
      {__LINE__, {{"outdoor_fraction", "0."}}, false, {"OUTDOOR FRACTION MUST BE POSITIVE"}},
      {__LINE__, {{"wind_speed", "0."}}, false, {"WIND VELOCITY MUST BE POSITIVE"}},
      {__LINE__,
       {{"hydraulic_conductivity", "0."}},
       false,
       {"HYDRAULIC CONDUCTIVITY MUST BE POSITIVE"}},
      {__LINE__,
       {{"degree_of_saturation", "0."}, {"conductivity_below_waste", "0."}},
       false,
       {"CONDUCTIVITY BELOW WASTE MUST BE POSITIVE TO DERIVE SATURATION"}},
      // A given saturation needs no conductivity below the waste.
      {__LINE__, {{"degree_of_saturation", "0.5"}, {"conductivity_below_waste", "0."}}, false, {}},
      {__LINE__,
       {{"contamination_width", "0."}},
       false,
       {"WIDTH OF CONTAMINATION MUST BE POSITIVE"}},
      {__LINE__,
       {{"groundwater_velocity", "0."}},
       false,
       {"GROUNDWATER VELOCITY MUST BE POSITIVE"}},
      {__LINE__,
       {{"aquifer_porosity", "0."}},
       false,
       {"POROSITY OF AQUIFER REGION MUST BE POSITIVE"}},
      {__LINE__, {{"aquifer_thickness", "0."}}, false, {"AQUIFER THICKNESS MUST BE POSITIVE"}},
      // The house checks need a radon group and a basement.
      {__LINE__, {{"crack_width", "0."}}, true, {kCrack}},
      {__LINE__, {{"crack_width", "4.0"}, {"basement_depth", "2.0"}}, true, {kCrack}},
      {__LINE__, {{"crack_width", "3.99"}, {"basement_depth", "2.0"}}, true, {}},
      {__LINE__, {{"air_exchange_rate", "0."}}, true, {"AIR EXCHANGE RATE MUST BE POSITIVE"}},
      {__LINE__, {{"basement_floor_area", "0."}}, true, {"BASEMENT FLOOR AREA MUST BE POSITIVE"}},
      {__LINE__,
       {{"bottom_layer_porosity", "0."}},
       true,
       {"BOTTOM LAYER POROSITY MUST BE POSITIVE"}},
      {__LINE__, {{"crack_width", "0."}, {"air_exchange_rate", "0."}}, false, {}},
      {__LINE__, {{"crack_width", "0."}, {"basement_depth", "0."}}, true, {}},
      // All failures are reported, in their fixed order, before the stop.
      {__LINE__,
       {{"aquifer_thickness", "0."},
        {"wind_speed", "-1."},
        {"length_parallel", "0."},
        {"basement_floor_area", "0."}},
       true,
       {kLength, "WIND VELOCITY MUST BE POSITIVE", "AQUIFER THICKNESS MUST BE POSITIVE",
        "BASEMENT FLOOR AREA MUST BE POSITIVE"}},
  };
  for (const SiteCheck& row : rows) {
    SCOPED_TRACE(row.line);
    DeckBuilder builder;
    builder.add(TestNuclide::plain("CO-60"))
        .add(TestNuclide::plain(row.radon ? "RA-226" : "CS-137"));
    for (const auto& [field, value] : row.fields) builder.set(field, value);
    auto run = read_deck(builder.text(), "site-checks");
    if (row.errors.empty()) {
      EXPECT_EQ(run->ending, DeckRun::Ending::read) << run->message;
      continue;
    }
    ASSERT_EQ(run->ending, DeckRun::Ending::fatal_stop);
    EXPECT_EQ(run->message, "Stop - Program terminated.");
    const auto& r = run->report;
    // Each error takes two records, a blank one and its text, so n errors fill the last 2n
    // records. With n = 4 the block starts at r[size - 8], and r[size - 9] is the last row of the
    // inventory table.
    const std::size_t n = row.errors.size();
    // The extra record is that inventory row; without this guard the unsigned index could wrap
    // round.
    ASSERT_GE(r.size(), 2 * n + 1);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(r[r.size() - 2 * n + 2 * i], "");
      EXPECT_EQ(r[r.size() - 2 * n + 2 * i + 1], std::string("*** ERROR :***  ") + row.errors[i]);
    }
    // After the inventory table, before the distribution coefficients.
    EXPECT_GE(run->find("WASTE STREAM INVENTORIES"), 0);
    EXPECT_LT(run->find("DISTRIBUTION COEFFICIENTS"), 0);
    // This closes the block from above: one failed check more than the row lists would put an
    // error or a blank record here instead of the inventory row.
    const std::string last_row = r[r.size() - 2 * n - 1];
    EXPECT_TRUE(last_row.starts_with(row.radon ? " RA-226  " : " CS-137  ")) << last_row;
  }
}

}  // namespace
}  // namespace kem::test
