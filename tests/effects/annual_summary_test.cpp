/*
 * Each test fills a small in-memory model state, has the annual summary written for one year and
 * checks the records that come back. `run` joins the steps: it passes the parts of the state to
 * the writer along with two output units and splits both buffers into records. Results records are
 * read as tab-separated numbers and report records as exact text. The checks go by position: the
 * year record comes first, then one transport record per nuclide, then the two concentration
 * tables, one after the other.
 */
#include "effects/annual_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "effects/effects_fixture.h"

namespace kem {
namespace {

using test::fields_of;
using test::make_effects_state;
using Output = test::TableOutput;

// Both units are local, so each call returns the records of one summary only and tests can call it
// repeatedly without output piling up.
Output run(ModelState& s, int year) {
  records::OutputUnit report;
  records::OutputUnit results;
  write_annual_summary({s.deck, s.slots, s.layers, s.water, s.transport, s.release,
                        s.concentrations, s.intakes, s.year.runoff_volume},
                       report, results, year);
  return test::table_output(report, results);
}

TEST(AnnualSummary, RecordsOfTheYear) {
  struct Case {
    int line;
    bool radon;
    std::size_t records;
  };
  // 1 year record, N transport records and two per reported slot (N, and the radon
  // total slot with a radon group).
  const Case cases[] = {{__LINE__, false, 1 + 3 + 2 * 3}, {__LINE__, true, 1 + 3 + 2 * 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The list {1} puts radon parent 1 in slot 1. With three nuclides the radon slots are 4 to 8
    // and the total slot is 9, so four slots are reported and 1 + 3 + 8 = 12 records are expected.
    auto s = c.radon ? make_effects_state({"RA-226  ", "CO-60   ", "PB-210  "}, {1})
                     : make_effects_state({"CS-137  ", "CO-60   ", "PB-210  "});
    const Output out = run(*s, 5);
    ASSERT_EQ(out.results.size(), c.records);
    EXPECT_EQ(fields_of(out.results[0]).size(), 9u);
    EXPECT_EQ(fields_of(out.results[1]).size(), 8u);
    // With three nuclides, records 1 to 3 are transport records, so index 4 is the first row of
    // the first concentration table. The last record belongs to the second table, which has one
    // field fewer.
    EXPECT_EQ(fields_of(out.results[4]).size(), 5u);
    EXPECT_EQ(fields_of(out.results.back()).size(), 4u);
  }
}

TEST(AnnualSummary, ConcentrationTablesListTheRadonTotalSlot) {
  auto s = make_effects_state({"RA-226  "}, {1});
  s->concentrations.onsite_air_conc[7] = 3.0f;  // the radon total slot
  s->concentrations.onsite_air_conc[6] = 5.0f;  // a radon slot: never listed
  const Output out = run(*s, 1);
  ASSERT_EQ(out.results.size(), 1u + 1u + 2u * 2u);
  // Record 2 is RA-226 and record 3 the total slot, both in the first table. The 3.0 must come
  // from slot 7, not the 5.0 of slot 6.
  EXPECT_EQ(fields_of(out.results[3])[2], 3.0);
  int rn_lines = 0;
  for (const std::string& l : out.report) rn_lines += l.rfind(" RN-222 ", 0) == 0;
  // The radon slots and the total slot share one name, so a listed radon slot would raise this
  // count above one line per table.
  EXPECT_EQ(rn_lines, 2);
}

TEST(AnnualSummary, RunoffAndLocalWellAmounts) {
  struct Case {
    int line;
    int switch_value;
    float dilution;
    int local_delay;
    double runoff;
    double local_well;
  };
  // Stream input 10, overflow 3, this year's boundary-well cell 4; the cell of year 2
  // holds 6. Dilution above the demand lets the boundary-well water reach the stream.
  const Case cases[] = {
      {__LINE__, 0, 100.0f, 1, 3.0, 6.0},  // 10 - 3 - 4
      {__LINE__, 1, 100.0f, 1, 7.0, 6.0},  // the switch keeps the well water out
      {__LINE__, 0, 1.0f, 1, 7.0, 6.0},    // dilution not above the demand
      {__LINE__, 0, 100.0f, 3, 3.0, 0.0},  // L = 5 - 2 - 3 = 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = make_effects_state({"TC-99   "});
    s->deck.stream_discharge_switch = c.switch_value;
    s->transport.boundary_dilution_volume = c.dilution;
    s->transport.well_demand_per_person = 10.0f;
    // The local well looks back by both delays: in year 5 with delays 2 and 1 it reads cell 5 - 2
    // - 1 = 2, which holds 6. A delay of 3 gives cell 0, before the first year, and the amount is
    // zero.
    s->transport.boundary_well_delay[1] = 2;
    s->transport.local_well_delay[1] = c.local_delay;
    s->release.stream_input_onsite[1] = 10.0f;
    s->release.site_overflow[1] = 3.0f;
    s->release.aquifer_arrival[1][5] = 4.0f;
    s->release.aquifer_arrival[1][2] = 6.0f;
    const auto f = fields_of(run(*s, 5).results[1]);
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[5], 4.0);
    EXPECT_EQ(f[6], c.local_well);
    EXPECT_EQ(f[7], c.runoff);
  }
}

TEST(AnnualSummary, NegativeRunoffShowsZero) {
  auto s = make_effects_state({"TC-99   "});
  s->release.stream_input_onsite[1] = 1.0f;
  s->release.site_overflow[1] = 3.0f;
  // The balance here is 1 - 3 = -2, which is written as zero.
  EXPECT_EQ(fields_of(run(*s, 1).results[1])[7], 0.0);
}

TEST(AnnualSummary, YearAndWaterLines) {
  auto s = make_effects_state({"TC-99   "});
  s->water.cap_failure_this_year = 0.25f;
  s->water.waste_water_depth = 0.36f;
  s->year.runoff_volume = 364.32f;
  const Output out = run(*s, 15);
  // Report lines are picked by index and compared with their leading blanks, so a line added or
  // removed above them breaks these checks.
  EXPECT_EQ(out.report[4], std::string(36, ' ') + "* YEAR    15 ANNUAL SUMMARY *");
  EXPECT_EQ(out.report[11], std::string(28, ' ') + "FAILURE IN TOP LAYER (%) =      25.00");
  EXPECT_EQ(out.report[13], std::string(20, ' ') + "VOLUME OF RUNOFF TO STREAM (m^3) =   3.64E+02");
  const auto year = fields_of(out.results[0]);
  EXPECT_EQ(year[0], 15.0);
  EXPECT_EQ(year[4], 25.0);
}

}  // namespace
}  // namespace kem
