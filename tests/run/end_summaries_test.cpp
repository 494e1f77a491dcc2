// The end-of-run summaries as the end of the run forms and writes them.
#include <gtest/gtest.h>

#include <string>

#include "effects/effects_fixture.h"
#include "exposure/exposure_tables.h"
#include "run/end_of_run.h"

namespace kem {
namespace {

using test::fields_of;
using test::make_effects_state;
using Output = test::TableOutput;

// The fixture's run is 10 years long: a sum of 10 x is an average of x.
std::unique_ptr<ModelState> end_state(const std::vector<std::string>& names,
                                      const std::vector<int>& radon = {}) {
  auto s = make_effects_state(names, radon);
  s->deck.soil_surface_density = 1.0f;
  s->deck.onsite_population = 1.0f;
  s->deck.local_population = 3.0f;
  s->deck.drinking_from_well = 1.0f;
  s->deck.drinking_water_intake = 500.0f;
  s->deck.indoor_fraction = 0.5f;
  s->deck.active_layer_soil_mass = 1.0f;
  return s;
}

Output run(ModelState& s) {
  records::OutputUnit report;
  records::OutputUnit results;
  build_exposure_tables(s.deck, s.slots, s.exposure_tables);
  write_end_summaries(s, report, results);
  return test::table_output(report, results);
}

TEST(EndSummaries, RecordsOfEachTable) {
  struct Case {
    int line;
    bool radon;
    std::size_t records;
  };
  // Two nuclides; reported slots 2, or 3 with the radon total slot. Per reported slot:
  // two concentration tables, two intake tables, aggregates, maximum exposure; per
  // nuclide: two food tables and the water fraction.
  const Case cases[] = {{__LINE__, false, 6 * 2 + 3 * 2}, {__LINE__, true, 6 * 3 + 3 * 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto s =
        c.radon ? end_state({"RA-226  ", "CO-60   "}, {1}) : end_state({"SR-90   ", "CO-60   "});
    EXPECT_EQ(run(*s).results.size(), c.records);
  }
}

TEST(EndSummaries, FractionOfIngestionDueToWater) {
  struct Case {
    int line;
    float local_well_sum;
    float soil_sum;
    float expected;
  };
  // Onsite well water 2 Bq/m^3 on average, drunk at 500 L/yr: 1 Bq/yr. Local water in
  // proportion to the local well; soil eaten onsite adds to the onsite ingestion only.
  const Case cases[] = {
      {__LINE__, 0.0f, 0.0f, 0.0f},   // no local ingestion: 0 whatever is drunk onsite
      {__LINE__, 10.0f, 0.0f, 1.0f},  // water is all that is taken in
      // onsite ingestion 1 + 3 = 4: ((1) x 3 + (1 / 4) x 1) / 4
      {__LINE__, 10.0f, 30.0f, (1.0f * 3.0f + 0.25f * 1.0f) / 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = end_state({"SR-90   "});
    s->deck.soil_intake = 1.0f;
    s->layers.dissolved_inventory[kActive][1] = 1.0e6f;
    s->sums.onsite_well_conc_sum[1] = 20.0f;
    s->sums.local_well_conc_sum[1] = c.local_well_sum;
    s->sums.surface_soil_conc_sum[1] = c.soil_sum;
    const Output out = run(*s);
    // onsite, offsite, two foods, two intakes, aggregates, then the water fraction.
    const auto f = fields_of(out.results[7]);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NEAR(f[0], static_cast<double>(c.expected), 1e-5);
  }
}

TEST(EndSummaries, EndFormCollectiveQuantities) {
  auto s = end_state({"SR-90   "});
  s->sums.external_exposure_sum[1] = 40.0f;
  s->sums.basement_conc_sum[1] = 80.0f;
  s->sums.onsite_air_conc_sum[1] = 10.0f;
  s->sums.local_air_conc_sum[1] = 20.0f;
  run(*s);
  EXPECT_EQ(s->intakes.collective_external_exposure[1], 4.0f);
  EXPECT_EQ(s->sums.basement_conc_sum[1], 80.0f * 0.5f / 10.0f);
  EXPECT_EQ(s->intakes.collective_basement_conc[1], 4.0f * 1.0f);
  EXPECT_EQ(s->intakes.collective_air_conc[1], 2.0f * 3.0f + 1.0f * 1.0f);
  // The concentration sums are averages from now on.
  EXPECT_EQ(s->sums.onsite_air_conc_sum[1], 1.0f);
}

TEST(EndSummaries, MaximumExposureTable) {
  auto s = end_state({"RA-226  "}, {1});
  const int total = s->slots.radon_total_slot();
  s->sums.collective_inhalation_max[total] = Maximum{2.5f, 7};
  const Output out = run(*s);
  ASSERT_GE(out.report.size(), 2u);
  // The radon total slot's line closes the table with the unit of its basement column.
  EXPECT_EQ(out.report.back(), std::string(119, ' ') + "(IN PERS-BQ/M**3)");
  EXPECT_EQ(out.report[out.report.size() - 2].substr(0, 9), " RN-222  ");
  const auto nuclide = fields_of(out.results[out.results.size() - 2]);
  ASSERT_EQ(nuclide.size(), 10u);
  for (double v : nuclide) EXPECT_EQ(v, 0.0);  // never exceeded: 0 with year 0
  const auto radon = fields_of(out.results.back());
  EXPECT_EQ(radon[6], 2.5);
  EXPECT_EQ(radon[7], 7.0);
}

TEST(EndSummaries, OffsiteHeadingWritesTheFirstYearInFourColumns) {
  auto s = end_state({"SR-90   "});
  const Output out = run(*s);
  int seen = 0;
  for (const std::string& l : out.report) {
    if (l.find("ONSITE CONCENTRATIONS OVER THE YEARS     1 TO    10") != std::string::npos) ++seen;
    if (l.find("OFFSITE CONCENTRATIONS OVER THE YEARS    1 TO    10") != std::string::npos) ++seen;
  }
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace kem
