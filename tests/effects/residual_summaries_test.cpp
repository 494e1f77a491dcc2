/*
 * Each test builds a small in-memory model state, calls the residual summary writer once and
 * checks both the records it wrote and the totals it stored back in that state. Records are found
 * by position, so the indices depend on how many rows each preceding block has for the nuclides
 * and radon slots in the state. Values parsed from a record have been through the printed format,
 * whereas values read from the state have not, which decides where exact comparison is possible.
 */
#include "effects/residual_summaries.h"

#include <gtest/gtest.h>

#include <string>

#include "effects/effects_fixture.h"

namespace kem {
namespace {

using test::fields_of;
using test::make_effects_state;
using Output = test::TableOutput;

// The state is passed by non-const reference because the call updates its sums and effects, which
// the tests read afterwards. Both output units are new on each call, so record 0 is the first
// millennium row.
Output run(ModelState& s) {
  records::OutputUnit report;
  records::OutputUnit results;
  write_residual_summaries(s.slots, s.deck, s.layers, s.sums, s.effects, report, results);
  return test::table_output(report, results);
}

// Results-file records: N millennium rows, then the in-transit rows of the reported
// slots, then the residual-effects rows, then the summary table.
TEST(ResidualSummaries, TransitBinBelowTheThresholdIsZero) {
  struct Case {
    int line;
    double bin;
    double shown;
  };
  // 5.0e-21 and the negative bin become zero while 2.0e-20 is kept, so the cutoff lies between
  // those two small values.
  const Case cases[] = {
      {__LINE__, 5.0e-21, 0.0},
      {__LINE__, -3.0, 0.0},
      {__LINE__, 2.0e-20, 2.0e-20},
      {__LINE__, 4.5e3, 4.5e3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = make_effects_state({"TC-99   "});
    s->sums.millennium_release[1][11] = c.bin;
    const Output out = run(*s);
    ASSERT_GE(out.results.size(), 2u);
    EXPECT_DOUBLE_EQ(fields_of(out.results[1])[0], c.shown);
    // The bin is also zeroed in the state itself, not just in the printed row.
    EXPECT_EQ(s->sums.millennium_release[1][11], c.shown);
  }
}

TEST(ResidualSummaries, RadonGroupRows) {
  // Two nuclides and the radon group: slots 3..7 radon, 8 the radon total slot.
  auto s = make_effects_state({"U-238   ", "TC-99   "}, {0, 0, 0, 0, 1});
  s->layers.total_inventory[8] = 7.0f;            // only the in-transit table shows slot 8
  s->slots.residual_conversion_factor[7] = 0.5f;  // only the effects table shows slot 7
  s->sums.millennium_release_dnie[7][1] = 4.0;
  s->sums.millennium_release_dnie[8][1] = 9.0;
  const Output out = run(*s);
  // 2 millennium rows; 3 in-transit rows (slots 1, 2, 8); 3 effects rows (1, 2, 7).
  EXPECT_EQ(fields_of(out.results[2 + 2])[1], 7.0);
  // Two millennium and three in-transit rows come first, so index 7 is the third effects row, slot
  // 7. Its fields are release, factor and product: 4.0 * 0.5 = 2.0.
  const auto fifth_radon = fields_of(out.results[2 + 3 + 2]);
  ASSERT_EQ(fifth_radon.size(), 3u);
  EXPECT_EQ(fifth_radon[0], 4.0);
  EXPECT_EQ(fifth_radon[1], 0.5);
  EXPECT_EQ(fifth_radon[2], 2.0);
  // The fifth radon slot counts in the residual total, the radon total slot does not.
  EXPECT_EQ(s->effects.residual_effects_total, 2.0);
  int transit_rows = 0;
  int effect_rows = 0;
  for (const std::string& l : out.report) {
    // A match at position 0 is a prefix test. The indent before the name tells the tables apart:
    // one blank in transit, thirty in the effects table.
    if (l.rfind(" RN-222 ", 0) == 0) ++transit_rows;
    if (l.rfind(std::string(30, ' ') + "RN-222", 0) == 0) ++effect_rows;
  }
  EXPECT_EQ(transit_rows, 1);
  EXPECT_EQ(effect_rows, 1);
}

TEST(ResidualSummaries, ResidualEffectsByIngestionFactors) {
  struct Case {
    int line;
    float fatal;
    float incidence;
    float genetic;
    double genetic_effects;
    double incidence_effects;
  };
  // Widened to double before multiplying, because the results are compared exactly and a float
  // product would round differently.
  const double g = static_cast<double>(0.014133f) * static_cast<double>(30.0f);
  const Case cases[] = {
      {__LINE__, 2.0f, 4.0f, 1.0f, 1.0 * 10.0 * g / 2.0, 4.0 * 10.0 / 2.0},
      {__LINE__, 0.0f, 4.0f, 1.0f, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = make_effects_state({"SR-90   "});
    s->slots.risk_factor[1][kFatalCard][kInputIngestion] = c.fatal;
    s->slots.risk_factor[1][kIncidenceCard][kInputIngestion] = c.incidence;
    s->slots.risk_factor[1][kGeneticCard][kInputIngestion] = c.genetic;
    s->slots.residual_conversion_factor[1] = 2.0f;
    // Ten bins of 0.5 sum to 5.0, and the conversion factor 2.0 makes that 10.0. All these values
    // are exact in binary.
    for (int b = 1; b <= 10; ++b) s->sums.millennium_release_dnie[1][b] = 0.5;
    run(*s);
    EXPECT_EQ(s->effects.residual_health_effects[1], 10.0);
    EXPECT_EQ(s->effects.residual_genetic_effects[1], c.genetic_effects);
    EXPECT_EQ(s->effects.residual_cancer_incidence[1], c.incidence_effects);
    EXPECT_EQ(s->effects.residual_genetic_total, c.genetic_effects);
  }
}

TEST(ResidualSummaries, GrandTotals) {
  struct Case {
    int line;
    int years;
  };
  for (const Case& c : {Case{__LINE__, 0}, Case{__LINE__, 25}}) {
    SCOPED_TRACE(c.line);
    auto s = make_effects_state({"SR-90   "});
    s->deck.population_effect_years = c.years;
    s->slots.risk_factor[1][kFatalCard][kInputIngestion] = 1.0f;
    s->slots.risk_factor[1][kIncidenceCard][kInputIngestion] = 2.0f;
    s->slots.risk_factor[1][kGeneticCard][kInputIngestion] = 1.0f;
    s->slots.residual_conversion_factor[1] = 1.0e-3f;
    s->sums.millennium_release_dnie[1][1] = 1.0;
    s->effects.total_fatal = 0.5f;
    s->effects.total_genetic = 0.25f;
    s->effects.total_incidence = 2.0f;
    const Output out = run(*s);
    ASSERT_GE(out.results.size(), 4u);
    // The last four records are the three grand totals and the closing quote record.
    const std::size_t first = out.results.size() - 4;
    const double residual[] = {s->effects.residual_effects_total, s->effects.residual_genetic_total,
                               s->effects.residual_incidence_total};
    // Same order as the residuals: fatal, genetic, incidence. These repeat the yearly rates set
    // above; over 25 years the fatal one adds 0.5 * 25 = 12.5 to its residual.
    const double rates[] = {0.5, 0.25, 2.0};
    for (int i = 0; i < 3; ++i) {
      const auto f = fields_of(out.results[first + static_cast<std::size_t>(i)]);
      ASSERT_EQ(f.size(), 4u);
      EXPECT_EQ(f[1], c.years);
      EXPECT_DOUBLE_EQ(f[2], rates[i] * c.years);
      if (c.years == 0) {
        EXPECT_EQ(f[3], f[0]);
      }
      // The tolerance grows with the total because the printed field keeps a limited number of
      // digits.
      EXPECT_NEAR(f[3], residual[i] + rates[i] * c.years, 1e-5 * (1.0 + f[3]));
    }
  }
}

TEST(ResidualSummaries, EndsWithTheClosingQuoteRecord) {
  auto s = make_effects_state({"SR-90   ", "CS-137  "});
  const Output out = run(*s);
  ASSERT_FALSE(out.results.empty());
  EXPECT_EQ(out.results.back(), "\t 0.00000E+00\"");
}

TEST(ResidualSummaries, SummaryTableRecordLeavesOutThePlainRelease) {
  auto s = make_effects_state({"SR-90   "});
  s->deck.onsite_population = 1.0f;
  s->deck.local_population = 1.0f;
  s->effects.nuclide_fatal[1] = 2.0f;
  // The two releases differ so that a mix-up shows: 5.0 must appear in the row, while 3.0 is
  // looked for only in the stored release total.
  s->sums.millennium_release[1][1] = 3.0;
  s->sums.millennium_release_dnie[1][1] = 5.0;
  const Output out = run(*s);
  // millennium, in transit, effects, then the slot's summary row and the totals.
  const auto row = fields_of(out.results[3]);
  ASSERT_EQ(row.size(), 9u);
  // The expected value is 70.7565, whose six digits survive printing, so a float comparison is
  // enough.
  EXPECT_FLOAT_EQ(static_cast<float>(row[0]), 2.0f * 70.7565f / 2.0f);
  EXPECT_EQ(row[1], 2.0);
  EXPECT_EQ(row[7], 5.0);
  EXPECT_EQ(fields_of(out.results[4]).size(), 4u);
  EXPECT_EQ(s->effects.residual_release_total[1], 3.0f);
}

}  // namespace
}  // namespace kem
