// The results file as tables: block counts of every complete reference case, values
// against the report of the same run, and the refusal of files that are incomplete or do
// not match their deck.
#include "results/results_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/report_text.h"
#include "cli/tool_error.h"
#include "deck/deck_fields.h"
#include "kem/kem.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

// A run directory with the deck and the expected results of a reference case.
fs::path expected_run(std::string_view name) {
  // No run is made here: the results are the stored ones, so the tests that use this directory
  // check the reader and not the model.
  fs::path dir = test::prepare_reference_case(name);
  fs::path expected = test::reference_case(name) / "expected";
  // copy_file without options throws when the target exists, so the prepared directory must not
  // hold these two files yet.
  fs::copy_file(expected / "KEM.GRP", dir / "KEM.GRP");
  fs::copy_file(expected / "KEM.OUT", dir / "KEM.OUT");
  return dir;
}

// Each row gives only the counts that follow from the deck, and the sizes of the tables are worked
// out from them. small_site, with 3 nuclides and 5 report years, must give 3 * 5 = 15 rows of
// annual_transport.
TEST(ResultsFile, EveryCompleteReferenceCaseSplitsIntoItsTables) {
  struct Row {
    // The source line of the row, put into the trace so that a failure inside the loop names the
    // row behind it.
    int line;
    const char* name;
    std::size_t nuclides;
    std::size_t report_years;
    bool radon;
    bool infiltration;
  };
  const Row rows[] = {
      {__LINE__, "small_site", 3, 5, false, false},
      {__LINE__, "radon_house", 4, 6, true, false},
      {__LINE__, "climate_model", 3, 6, false, true},
      {__LINE__, "farm_application", 4, 6, false, false},
      {__LINE__, "many_nuclides", 18, 5, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << row.name);
    ResultsTables results = read_results(expected_run(row.name));
    const RunInfo& run = results.run();
    EXPECT_EQ(run.nuclides.size(), row.nuclides);
    EXPECT_EQ(run.report_years().size(), row.report_years);
    EXPECT_EQ(run.radon_group, row.radon);
    // With the radon group some tables hold one row more than there are nuclides. radon_house has
    // 4 nuclides and 6 report years: 5 * 6 = 30 rows in each environment table, but still 4 * 6 =
    // 24 in annual_transport.
    std::size_t reported = row.nuclides + (row.radon ? 1 : 0);
    EXPECT_EQ(results.table("annual_transport").rows.size(), row.nuclides * row.report_years);
    EXPECT_EQ(results.table("environment_onsite").rows.size(), reported * row.report_years);
    EXPECT_EQ(results.table("environment_local").rows.size(), reported * row.report_years);
    EXPECT_EQ(results.table("pathway_risk").rows.size(), row.report_years);
    // find gives null for a table the run does not have, so these two tables must be there exactly
    // when the deck calls for them.
    EXPECT_EQ(results.find("radon_annual") != nullptr, row.radon);
    EXPECT_EQ(results.find("infiltration_model") != nullptr, row.infiltration);
    EXPECT_EQ(results.table("concentrations_onsite").rows.size(), reported);
    EXPECT_EQ(results.table("foods_irrigation").rows.size(), row.nuclides);
    // One row more than the nuclides whether or not there is radon, so this count uses
    // row.nuclides and not reported.
    EXPECT_EQ(results.table("summary_table").rows.size(), row.nuclides + 1);
    EXPECT_EQ(results.table("grand_totals").rows.size(), 3u);
    // Every row is as wide as its header.
    for (const Table& t : results.tables()) {
      for (const auto& cells : t.rows) EXPECT_EQ(cells.size(), t.columns.size()) << t.name;
    }
  }
}

// The years of a table's rows, in order, each once.
std::vector<int> years_of(const Table& t) {
  // Only neighbouring repeats are dropped: 1 1 2 2 gives 1 2, while 1 2 1 stays as it is. A table
  // whose rows are not grouped by year therefore fails the comparison with the expected list.
  std::vector<int> years;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    int y = static_cast<int>(t.number(r, "year"));
    if (years.empty() || years.back() != y) years.push_back(y);
  }
  return years;
}

// Edits the run length and the report settings of small_site, runs the changed deck, and checks
// the years twice: as RunInfo gives them and as they stand in the rows of the tables.
TEST(ResultsFile, RunLengthAndReportSettingsFixTheYearsOfTheBlocks) {
  struct Row {
    int line;
    int years, offset, interval;
    // In these rows the years follow the run length alone: 10 and 11 years both give 5 and 10,
    // although their offsets and intervals differ.
    std::vector<int> dnie_years;
    // Year 1, then the years up to the run length that lie a whole number of intervals from the
    // offset: offset 2 and interval 4 over 10 years give 1, 2, 6, 10.
    std::vector<int> report_years;
  };
  const Row rows[] = {
      // Three years: three in-growth tables, as the start-up table's loop gives them.
      {__LINE__, 3, 0, 1, {1, 2, 3}, {1, 2, 3}},
      {__LINE__, 2, 0, 5, {1, 2}, {1}},
      {__LINE__, 11, 0, 5, {5, 10}, {1, 5, 10}},
      {__LINE__, 10, 2, 4, {5, 10}, {1, 2, 6, 10}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    fs::path dir = test::prepare_reference_case("small_site");
    std::string deck = test::read_file(dir / "KEM.INP");
    // The card is the second line of the deck, cut out without its newline. start and end remain
    // offsets into the deck text, which is itself not changed.
    std::size_t start = deck.find('\n') + 1;
    std::size_t end = deck.find('\n', start);
    std::string card = deck.substr(start, end - start);
    write_field(card, deck_field("simulation_years"), row.years);
    write_field(card, deck_field("report_offset"), row.offset);
    write_field(card, deck_field("report_interval"), row.interval);
    // The tail begins with the newline that the card was cut before, so the deck keeps its
    // division into lines.
    test::write_file(dir / "KEM.INP", deck.substr(0, start) + card + deck.substr(end));
    RunResult run = run_assessment(dir);
    // Without a completed run there are no results to compare, so a failure here ends the whole
    // test and the later rows are not tried.
    ASSERT_EQ(run.outcome, Outcome::completed) << run.message;

    ResultsTables results = read_results(dir);
    EXPECT_EQ(results.run().dnie_years(), row.dnie_years);
    EXPECT_EQ(results.run().report_years(), row.report_years);
    EXPECT_EQ(years_of(results.table("dnie_factors")), row.dnie_years);
    EXPECT_EQ(years_of(results.table("annual_site")), row.report_years);
    EXPECT_EQ(years_of(results.table("pathway_risk")), row.report_years);
  }
}

// Reads each figure by two separate ways, by table, nuclide and column from KEM.GRP and by
// headings and word position from KEM.OUT, so a column that is shifted or wrongly named in the
// reader shows up as a difference.
TEST(ResultsFile, TablesHoldTheValuesOfTheReport) {
  fs::path dir = expected_run("small_site");
  ResultsTables results = read_results(dir);
  std::string report = test::read_file(dir / "KEM.OUT");
  struct Row {
    int line;
    const char* table;
    int year;  // 0: an end-of-run table
    const char* nuclide;
    const char* column;
    // Where a section comes back in several report years, the heading of the year must stand
    // first; the section's heading alone would lead to its first occurrence in the report.
    std::vector<std::string_view> anchors;
    // Counts the words after the nuclide's name in the report line, from 0. It is not the position
    // of the column in the table, and the two need not agree.
    std::size_t index;
  };
  const Row rows[] = {
      {__LINE__,
       "annual_transport",
       5,
       "TC-99",
       "site_drainage",
       {"* YEAR     5 ANNUAL SUMMARY *", "NUCLIDE TRANSPORT INFORMATION"},
       4},
      {__LINE__,
       "annual_transport",
       20,
       "SR-90",
       "runoff",
       {"* YEAR    20 ANNUAL SUMMARY *", "NUCLIDE TRANSPORT INFORMATION"},
       7},
      {__LINE__,
       "environment_onsite",
       5,
       "CO-60",
       "air",
       {"* YEAR     5 ANNUAL SUMMARY *", "ONSITE ENVIRONMENTAL"},
       2},
      {__LINE__,
       "environment_onsite",
       20,
       "TC-99",
       "well_water",
       {"* YEAR    20 ANNUAL SUMMARY *", "ONSITE ENVIRONMENTAL"},
       3},
      {__LINE__,
       "environment_local",
       10,
       "SR-90",
       "stream_water",
       {"* YEAR    10 ANNUAL SUMMARY *", "LOCAL POPULATION ENVIRONMENTAL"},
       3},
      {__LINE__,
       "concentrations_onsite",
       0,
       "TC-99",
       "well_maximum",
       {"MAXIMUM AND AVERAGE ONSITE"},
       4},
      {__LINE__,
       "concentrations_onsite",
       0,
       "TC-99",
       "well_maximum_year",
       {"MAXIMUM AND AVERAGE ONSITE"},
       5},
      {__LINE__,
       "concentrations_local",
       0,
       "CO-60",
       "stream_average",
       {"MAXIMUM AND AVERAGE OFFSITE"},
       6},
      {__LINE__,
       "foods_air_deposition",
       0,
       "SR-90",
       "cow_milk_onsite",
       {"DUE TO ATMOSPHERIC DEPOSITION"},
       4},
      {__LINE__, "aggregates", 0, "TC-99", "pumped_from_wells", {"AGGREGATED VALUES"}, 0},
      {__LINE__,
       "summary_table",
       0,
       "SR-90",
       "collective_cancer_risk",
       {"* SUMMARY TABLE FOR YEAR"},
       1},
      {__LINE__,
       "summary_table",
       0,
       "TC-99",
       "residual_health_effects",
       {"* SUMMARY TABLE FOR YEAR"},
       9},
      {__LINE__,
       "residual_millennium",
       0,
       "CO-60",
       "millennium_1",
       {"RESIDUAL RADIOACTIVITY RELEASED OUTSIDE"},
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "line " << row.line << ": " << row.table << "." << row.column);
    const Table& t = results.table(row.table);
    // Stays -1 when no row matches, which the assertion after the loop catches before the cast to
    // an unsigned index. The loop does not stop at a match, so the last matching row would be
    // taken.
    int r = -1;
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
      // The test for year 0 comes first, so the year column is not asked for in an end-of-run
      // table.
      bool year_ok = row.year == 0 || t.number(i, "year") == row.year;
      if (year_ok && t.text(i, "nuclide") == row.nuclide) r = static_cast<int>(i);
    }
    ASSERT_GE(r, 0);
    // The tolerance is relative to this value. Four digits such as 1.000 can be off by 0.0005
    // through rounding, 5e-4 of the value, which 6e-4 covers with a little room for the rounding
    // in the results file. An expected value of 0 would leave no tolerance at all.
    double expected = test_report::value_after(report, row.anchors, row.nuclide, row.index);
    double actual = t.number(static_cast<std::size_t>(r), row.column);
    // The report shows four or five significant digits, the results file six.
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 6e-4);
  }
  // The headline figures.
  EXPECT_NEAR(results.grand_total_health_effects(), 5.6974, 5.6974 * 1e-4);
  // Five significant digits are off by at most 5e-5 of the value through rounding, so a tolerance
  // of 1e-4 is enough for the figures written out here.
  EXPECT_NEAR(results.residual_health_effects(), 8.6137e-06, 8.6137e-06 * 1e-4);
  EXPECT_NEAR(results.total_fatal_cancer_rate(), 2.2790e-01, 2.2790e-01 * 1e-4);
  PeakValue peak = results.peak_onsite_well("TC-99");
  EXPECT_NEAR(peak.value, 1.4339e+03, 1.4339e+03 * 1e-4);
  EXPECT_EQ(peak.year, 19);
  // The years of a run count from 1, so 0 is not a year of the simulation. A nuclide of the run
  // can have this result, whereas a name that is not in the run must be an error.
  EXPECT_EQ(results.peak_local_well("CO-60").year, 0);
  EXPECT_THROW(results.peak_onsite_well("XX-1"), ToolError);
}

TEST(ResultsFile, RadonGroupAddsTheRadonTotalAndTheRadonShare) {
  ResultsTables results = read_results(expected_run("radon_house"));
  // Radon comes after the nuclides of the deck, so its row is the last one.
  EXPECT_EQ(results.table("concentrations_onsite").rows.back()[0], Cell(std::string("RN-222")));
  // One row for each of the 6 report years of this case.
  EXPECT_EQ(results.table("radon_annual").rows.size(), 6u);
  EXPECT_GE(results.table("nuclide_risk").column_index("radon_share"), 0);
  EXPECT_GE(results.table("fatal_cancer_detail").column_index("radon_pct_inhalation"), 0);
  // A negative index means that the table has no such column. The genetic table must lack it even
  // in a run with radon.
  EXPECT_LT(results.table("genetic_detail").column_index("radon_pct_inhalation"), 0);
  // The share of the whole of the run's cancers has no total column.
  const Table& detail = results.table("fatal_cancer_detail");
  EXPECT_EQ(detail.text(detail.rows.size() - 1, "pct_of_total"), "");
}

// Returns the message of the refusal, or an empty string when the text was accepted. Since each
// row below expects a message that is not empty, an accepted file fails its check. Exceptions of
// other types are not caught and fail the test.
std::string error_of(const std::string& text, const RunInfo& run) {
  try {
    parse_results(text, run);
  } catch (const ToolError& e) {
    return e.what();
  }
  return "";
}

TEST(ResultsFile, RefusesIncompleteFilesAndFilesOfAnotherDeck) {
  fs::path dir = expected_run("small_site");
  RunInfo run = read_run_info(dir);
  std::string complete = test::read_file(dir / "KEM.GRP");
  // A second valid deck with other nuclides and years, used to read the small_site results against
  // the wrong run.
  RunInfo radon = read_run_info(expected_run("radon_house"));
  // The position of the tab before the first year 20, whose number is set to the right in five
  // characters. The rows below cut the file here or overwrite those five characters.
  std::size_t year20 = complete.find("\t   20\t");
  // With npos, substr would return the whole file and the rows meant to be cut short would test a
  // complete one.
  ASSERT_NE(year20, std::string::npos);

  struct Row {
    int line;
    std::string text;
    // Points at run or radon above, which outlive the rows.
    const RunInfo* deck;
    std::string message;  // a part of the message
  };
  // Taking three characters off the end removes the closing quote and the line end (CR, LF); the
  // last row puts them back after two additional values. Taking one off the front removes the
  // opening quote. The row with 2x0 replaces five characters by five, so that only the number
  // itself is wrong.
  const Row rows[] = {
      {__LINE__, "", &run, "KEM.GRP is empty"},
      // A run that stopped during the years: no closing record.
      {__LINE__, complete.substr(0, year20), &run, "closing record (tab, 0.0, quote) is missing"},
      {__LINE__, complete.substr(0, complete.size() - 3), &run, "closing record"},
      {__LINE__, complete.substr(1), &run, "opening quote record is missing"},
      // The years of another deck.
      {__LINE__, complete, &radon, "does not match the deck"},
      // A file that ends, with its quote, before the last report year.
      {__LINE__, complete.substr(0, year20) + "\"", &run, "does not match the deck"},
      {__LINE__, std::string(complete).replace(year20 + 1, 5, "  2x0"), &run,
       "line 66: cannot read \"2x0\" as a number"},
      {__LINE__, complete.substr(0, complete.size() - 3) + "\t 1.00000E+00\t 0.00000E+00\"\r\n",
       &run, "values after the closing record"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    std::string message = error_of(row.text, *row.deck);
    EXPECT_NE(message.find(row.message), std::string::npos) << message;
  }
}

TEST(ResultsFile, ReadsTheWaysTheRecordLayerWritesNumbers) {
  // Three-digit exponents lose their E; values that do not fit are asterisks.
  fs::path dir = expected_run("small_site");
  RunInfo run = read_run_info(dir);
  std::string text = test::read_file(dir / "KEM.GRP");
  std::size_t at = text.find("\t 4.86861E-01");
  ASSERT_NE(at, std::string::npos);
  // The new text has the same 12 characters as the old, so the field keeps its width: the E gives
  // way to the third digit of the exponent.
  text.replace(at + 1, 12, " 4.86861-101");
  std::size_t at2 = text.find("\t 8.00000E-02");
  text.replace(at2 + 1, 12, "************");
  ResultsTables results = parse_results(text, run);
  EXPECT_DOUBLE_EQ(results.table("site_startup").number(0, "degree_of_saturation"), 4.86861e-101);
  // NaN is not equal even to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(results.table("site_startup").number(0, "residual_saturation")));
}

TEST(ResultsFile, MissingFilesAreToolErrors) {
  fs::path dir = test::make_run_directory("results-missing");
  // The directory lacks both files at first and then only KEM.GRP, so the two reads meet a
  // different missing file each.
  EXPECT_THROW(read_results(dir), ToolError);  // no deck
  fs::copy_file(test::reference_case("small_site") / "KEM.INP", dir / "KEM.INP");
  try {
    read_results(dir);
    FAIL() << "no KEM.GRP";
  } catch (const ToolError& e) {
    // The message has to name the results file; the type alone would also fit an error about the
    // deck.
    EXPECT_NE(std::string(e.what()).find("KEM.GRP"), std::string::npos);
  }
}

}  // namespace
}  // namespace kem::app
