// The yearly step over whole runs: which years report, the outflow warning, the slot
// ranges of the passes with a radon group, the house, the layer geometry every slot
// starts from, and the application of the years of spraying.
#include "run/yearly_step.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "deck/deck_builder.h"
#include "kem/kem.h"
#include "run/run_fixture.h"
#include "support/test_support.h"

namespace kem {
namespace {

using test::DeckBuilder;
using test::TestNuclide;

std::vector<std::string> report_lines(const test::InProcessRun& run) {
  return test::records_of(run.report());
}

// The years of the "* YEAR ... ANNUAL SUMMARY *" titles.
std::vector<int> summary_years(const test::InProcessRun& run) {
  std::vector<int> years;
  for (const std::string& line : report_lines(run)) {
    const std::size_t at = line.find("* YEAR ");
    if (at != std::string::npos && line.find("ANNUAL SUMMARY") != std::string::npos)
      years.push_back(std::stoi(line.substr(at + 7, 5)));
  }
  return years;
}

TEST(ReportYears, YearOneAndEveryIntervalFromTheOffset) {
  struct Row {
    int line;
    int offset, interval, years;
    std::vector<int> expected;
  };
  const Row rows[] = {
      {__LINE__, 0, 100, 250, {1, 100, 200}},
      {__LINE__, 5, 10, 30, {1, 5, 15, 25}},
      {__LINE__, 2, 12, 50, {1, 2, 14, 26, 38, 50}},
      {__LINE__, 0, 1, 4, {1, 2, 3, 4}},
      {__LINE__, 0, 7, 6, {1}},
      // An offset beyond the first years: the remainder of a negative difference is 0
      // at the multiples of the interval below the offset as well.
      {__LINE__, 9, 4, 12, {1, 5, 9}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    std::vector<int> got;
    for (int y = 1; y <= r.years; ++y)
      if (is_report_year(y, r.offset, r.interval)) got.push_back(y);
    EXPECT_EQ(got, r.expected);
  }
}

// The deck's report years reach the report and the results file, one annual summary
// and one year record each.
TEST(ReportYears, AWholeRunWritesASummaryInEachReportYear) {
  struct Row {
    int line;
    const char* offset;
    const char* interval;
    const char* years;
    std::vector<int> expected;
  };
  const Row rows[] = {
      {__LINE__, "0", "100", "250", {1, 100, 200}},
      {__LINE__, "5", "10", "30", {1, 5, 15, 25}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    DeckBuilder deck;
    deck.set("report_offset", r.offset)
        .set("report_interval", r.interval)
        .set("simulation_years", r.years)
        .add(TestNuclide::plain("TC-99"));
    const auto run = test::run_whole(deck.text(), "report-years");
    EXPECT_EQ(summary_years(run), r.expected);
    // The year records: a tab, the year in I5, then eight reals.
    std::vector<int> records;
    for (const std::string& rec : test::records_of(run.results())) {
      if (rec.size() == 6 + 8 * 13 && rec[0] == '\t' && rec[6] == '\t')
        records.push_back(std::stoi(rec.substr(1, 5)));
    }
    EXPECT_EQ(records, r.expected);
  }
}

// The warning about water approaching the aquifer's dilution volume comes once, in the
// first year that brings it, even though later years exceed the limit too.
TEST(OutflowWarning, WrittenOnceInTheFirstYearOverTheLimit) {
  struct Row {
    int line;
    const char* aquifer_thickness;
    bool warned;
  };
  // A cap failing between years 5 and 15 lets more water through each year (144 m^3 up
  // to year 4, then 62 m^3 more a year up to 837 m^3); 22 m of aquifer dilute it in
  // about 3960 m^3 a year, 100 m in ten times that.
  const Row rows[] = {{__LINE__, "100.0", false}, {__LINE__, "22.0", true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    DeckBuilder deck;
    deck.set("aquifer_thickness", r.aquifer_thickness)
        .set("failure_start_year", "5")
        .set("failure_end_year", "15")
        .set("failure_start_fraction", "0.1")
        .set("failure_end_fraction", "1.0")
        .set("watershed_infiltration_fraction", "0.9")
        .add(TestNuclide::plain("TC-99"));
    auto run = test::start_run(deck.text(), "outflow-warning");
    ModelState& s = *run.state;
    int first = 0, over = 0;
    for (int y = 1; y <= s.deck.simulation_years; ++y) {
      simulate_year(s, *run.units, y);
      if (s.water.aquifer_water_volume > 0.1f * s.transport.boundary_dilution_volume) {
        ++over;
        if (first == 0) first = y;
      }
    }
    test::finish_run(run);
    std::vector<std::string> warnings;
    for (const std::string& line : report_lines(run))
      if (line.find("WATER OUTFLOW FROM THE WASTE IS APPROACHING") != std::string::npos)
        warnings.push_back(line);
    if (!r.warned) {
      EXPECT_EQ(over, 0);
      EXPECT_TRUE(warnings.empty());
      continue;
    }
    // Not from the first year, and more than one year over the limit.
    EXPECT_GT(first, 1);
    EXPECT_GT(over, 1);
    ASSERT_EQ(warnings.size(), 1u);
    const std::string year = std::to_string(first);
    EXPECT_EQ(warnings[0],
              "     WATER OUTFLOW FROM THE WASTE IS APPROACHING DILUTION VOLUME IN AQUIFER "
              "FOR YEAR " +
                  std::string(5 - year.size(), ' ') + year);
  }
}

// RA-226 (radon parent 1) with TC-99: radon slots 3..7, the radon total slot 8.
DeckBuilder radon_deck() {
  DeckBuilder deck;
  deck.set("simulation_years", "12")
      .set("report_interval", "4")
      .set("residence_start_year", "5")
      .add(TestNuclide::plain("RA-226"))
      .add(TestNuclide::plain("TC-99"));
  return deck;
}

// With one parent on the deck the radon total slot holds exactly what its radon slot
// holds: the transport pass leaves the total slot to the step that sums it, once a year.
TEST(RadonGroup, TotalSlotIsSummedOnceAYearAndReachedByTheExposurePass) {
  const auto run = test::run_whole(radon_deck().text(), "radon-total-slot");
  const ModelState& s = *run.state;
  ASSERT_EQ(s.slots.slot_count, 8);
  const int radon = 3, total = 8;
  const RunningSums& sums = s.sums;
  EXPECT_GT(sums.onsite_air_conc_sum[radon], 0.0f);
  EXPECT_GT(sums.basement_conc_sum[radon], 0.0f);
  EXPECT_EQ(sums.onsite_air_conc_sum[total], sums.onsite_air_conc_sum[radon]);
  EXPECT_EQ(sums.local_air_conc_sum[total], sums.local_air_conc_sum[radon]);
  EXPECT_EQ(sums.released_to_atmosphere[total], sums.released_to_atmosphere[radon]);
  EXPECT_EQ(sums.basement_conc_sum[total], sums.basement_conc_sum[radon]);
  EXPECT_EQ(sums.onsite_air_conc_max[total].value, sums.onsite_air_conc_max[radon].value);
  for (int n = radon + 1; n < total; ++n) {
    SCOPED_TRACE(n);  // parents absent
    EXPECT_EQ(sums.onsite_air_conc_sum[n], 0.0f);
    EXPECT_EQ(sums.basement_conc_sum[n], 0.0f);
  }
  // Only the exposure pass reaches the total slot: its collective inhalation has a year.
  EXPECT_GT(sums.collective_inhalation_max[total].year, 0);
  EXPECT_GT(sums.collective_inhalation_max[total].value, 0.0f);
}

// The house: indoor radon only with a basement, and only after the residence starts.
TEST(RadonGroup, IndoorRadonNeedsABasementAndAResident) {
  struct Row {
    int line;
    const char* basement_depth;
    bool house;
  };
  const Row rows[] = {{__LINE__, "2.0", true}, {__LINE__, "0.", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    DeckBuilder deck = radon_deck();
    deck.set("basement_depth", r.basement_depth);
    auto run = test::start_run(deck.text(), "indoor-radon");
    ModelState& s = *run.state;
    std::vector<double> indoor;  // the house's radon of each report year, unweighted
    for (int y = 1; y <= s.deck.simulation_years; ++y) {
      SCOPED_TRACE(y);
      simulate_year(s, *run.units, y);
      // The exposure pass weighted the radon total slot by the time indoors; the radon
      // block prints it without that weight.
      if (is_report_year(y, s.deck.report_offset, s.deck.report_interval))
        indoor.push_back(static_cast<double>(s.concentrations.basement_conc[8]) /
                         static_cast<double>(s.deck.indoor_fraction));
      const bool expected = r.house && y > s.deck.residence_start_year;
      for (int n = 3; n <= 8; ++n) {
        const bool parent = n == 3 || n == 8;
        EXPECT_EQ(s.concentrations.basement_conc[n] > 0.0f, expected && parent) << n;
        EXPECT_GE(s.concentrations.basement_conc[n], 0.0f) << n;
      }
    }
    test::finish_run(run);
    // The radon block of every report year: 1, 4, 8, 12.
    std::size_t blocks = 0;
    int zero = 0;
    for (const std::string& line : report_lines(run)) {
      const std::size_t at = line.find("TOTAL INDOOR RN CONCENTRATION =");
      if (at == std::string::npos) continue;
      zero += line.find("= 0.000E+00 Bq/m^3") != std::string::npos;
      ASSERT_LT(blocks, indoor.size());
      const double printed = std::stod(line.substr(at + 31, 10));
      EXPECT_NEAR(printed, indoor[blocks], 5.0e-3 * indoor[blocks]) << line;
      ++blocks;
    }
    EXPECT_EQ(blocks, 4u);
    EXPECT_EQ(zero, r.house ? 2 : 4);  // years 1 and 4 come before the residence
  }
}

// Two nuclides with the same cards start their erosion from the same geometry each
// year, so they stay identical; the geometry carried on is one slot's erosion, not two.
TEST(LayerGeometry, EverySlotErodesFromTheGeometryOfTheYearStart) {
  DeckBuilder deck;
  TestNuclide tc = TestNuclide::plain("TC-99");
  TestNuclide ni = tc;
  ni.name = "NI-63";
  deck.set("simulation_years", "200")
      .set("report_interval", "50")
      .set("usle_rainfall", "10000.")  // about 2.7 mm a year
      .add(tc)
      .add(ni);
  auto run = test::start_run(deck.text(), "erosion-geometry");
  ModelState& s = *run.state;
  const float e = s.transport.surface_erosion_rate;
  ASSERT_GT(e, 0.002f);
  LayerGeometry expected = s.layers.geometry;
  const Layers& l = s.layers;
  bool top_gone = false;
  for (int y = 1; y <= s.deck.simulation_years; ++y) {
    SCOPED_TRACE(y);
    simulate_year(s, *run.units, y);
    // One year's erosion of the geometry, case by case as a slot's erosion does it.
    float& h1 = expected.top_layer_thickness;
    float& h2 = expected.bottom_layer_thickness;
    if (h1 >= e) {
      h1 = h1 - e;
    } else if (h1 > 0.0f) {
      h2 = h2 - (e - h1);
      h1 = 0.0f;
    } else {
      h2 = h2 - e;
    }
    top_gone = top_gone || h1 == 0.0f;
    ASSERT_EQ(l.geometry.top_layer_thickness, h1);
    ASSERT_EQ(l.geometry.bottom_layer_thickness, h2);
    for (int k = 1; k <= kLayers; ++k) {
      ASSERT_EQ(l.dissolved_inventory[k][1], l.dissolved_inventory[k][2]) << k;
      ASSERT_EQ(l.absorbing_inventory[k][1], l.absorbing_inventory[k][2]) << k;
      ASSERT_EQ(l.solidified_inventory[k][1], l.solidified_inventory[k][2]) << k;
      ASSERT_EQ(l.metal_inventory[k][1], l.metal_inventory[k][2]) << k;
    }
    ASSERT_EQ(s.release.stream_input_onsite[1], s.release.stream_input_onsite[2]);
  }
  EXPECT_TRUE(top_gone);
  test::finish_run(run);
}

// In the years of spraying the year ends with the application on the surface, and the
// surface concentration counts the active layer's dissolved and absorbing activity only.
TEST(Application, SurfaceConcentrationAfterTheYearsApplication) {
  DeckBuilder deck;
  TestNuclide tc = TestNuclide::plain("TC-99");
  tc.inventory = {"1.0E+06"};
  deck.set("simulation_years", "10")
      .set("application_years", "6")
      .set("solidified_release_fraction", "0.")
      .set("metal_release_fraction", "0.")
      .add(tc);
  auto run = test::start_run(deck.text(), "application");
  ModelState& s = *run.state;
  const Layers& l = s.layers;
  const float d = s.transport.annual_decay_factor[1];
  ASSERT_LT(d, 1.0f);
  for (int y = 1; y <= s.deck.simulation_years; ++y) {
    SCOPED_TRACE(y);
    simulate_year(s, *run.units, y);
    const float surface = s.concentrations.surface_soil_conc[1];
    if (y <= 6) {
      EXPECT_EQ(surface, (l.dissolved_inventory[kActive][1] + l.absorbing_inventory[kActive][1]) /
                             s.deck.active_layer_soil_mass);
      EXPECT_GE(l.absorbing_inventory[kActive][1], 1.0e6f);
    } else {
      EXPECT_LT(l.absorbing_inventory[kActive][1], 1.0e6f);
    }
    EXPECT_EQ(l.total_inventory[1], l.dissolved_inventory[1][1] + l.absorbing_inventory[1][1] +
                                        l.solidified_inventory[1][1] + l.metal_inventory[1][1] +
                                        l.dissolved_inventory[2][1] + l.absorbing_inventory[2][1] +
                                        l.solidified_inventory[2][1] + l.metal_inventory[2][1] +
                                        l.dissolved_inventory[3][1] + l.absorbing_inventory[3][1] +
                                        l.solidified_inventory[3][1] + l.metal_inventory[3][1]);
  }
  test::finish_run(run);
}

// A leaching option the model does not know stops the run when the first slot is
// leached: the report and the results file keep what the start-up wrote, and the
// results file has no closing record.
TEST(RunStops, AnUnknownLeachingOptionStopsTheFirstYear) {
  DeckBuilder deck;
  deck.set("leaching_option", "4").add(TestNuclide::plain("TC-99"));
  const auto dir = test::make_run_directory("unknown-leaching-option");
  test::write_file(dir / "KEM.INP", deck.text());
  const RunResult result = run_assessment(dir);
  EXPECT_EQ(result.outcome, Outcome::fatal_stop);
  EXPECT_EQ(result.message, " *** ERROR ***  INVALID LEACHING PARAMETER");
  const std::string report = test::read_file(dir / "KEM.OUT");
  EXPECT_NE(report.find("NUCLIDE INFORMATION"), std::string::npos);
  EXPECT_EQ(report.find("ANNUAL SUMMARY"), std::string::npos);
  const auto results = test::records_of(test::read_file(dir / "KEM.GRP"));
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results.front(), "\"\t 0.00000E+00");
  EXPECT_NE(results.back().back(), '"');
}

// The start-up phases by hand and the years one at a time give the run sequence's files.
TEST(StartedRun, PhasesByHandMatchTheRunSequence) {
  DeckBuilder deck = radon_deck();
  const auto whole = test::run_whole(deck.text(), "phases-whole");
  auto by_hand = test::start_run(deck.text(), "phases-by-hand");
  for (int y = 1; y <= by_hand.state->deck.simulation_years; ++y)
    simulate_year(*by_hand.state, *by_hand.units, y);
  test::finish_run(by_hand);
  EXPECT_EQ(by_hand.report(), whole.report());
  EXPECT_EQ(by_hand.results(), whole.results());
}

}  // namespace
}  // namespace kem
