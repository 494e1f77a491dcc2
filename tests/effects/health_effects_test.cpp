/*
 * Sets risk factors and collective quantities in a small state, runs the health effects
 * calculation and checks its products, sums and radon crediting. The first tests isolate single
 * products and then the sums by nuclide, by pathway and overall. The `RadonEffects` tests share a
 * base state whose parent nuclide has 3 fatal effects from ingestion, so whatever radon adds shows
 * as a difference from 3. Most comparisons are exact, so expected values are formed in single
 * precision as well.
 */
#include "effects/health_effects.h"

#include <gtest/gtest.h>

#include "effects/effects_fixture.h"

namespace kem {
namespace {

using test::make_effects_state;

// Each pathway's product, taken on its own: the risk factor of one card and pathway
// (input order) against one collective quantity, landing in one internal pathway.
TEST(HealthEffects, ProductsByPathwayAndCard) {
  // `input_pathway` indexes the risk factor as the cards order it, while `internal_pathway`
  // indexes the result. The two orders are kept apart, so each row names both.
  struct Case {
    int line;
    int card;
    int input_pathway;
    int effect;
    int internal_pathway;
    float expected;
  };
  // Collective quantities: air 2, external 3, ingestion 5, inhalation 7; occupancy 1.5
  // and outdoor fraction 0.5 weight air immersion only.
  const Case cases[] = {
      {__LINE__, kFatalCard, kInputIngestion, kFatalEffect, kIngestion, 5.0f},
      {__LINE__, kFatalCard, kInputInhalation, kFatalEffect, kInhalation, 7.0f},
      {__LINE__, kFatalCard, kInputAirImmersion, kFatalEffect, kAirImmersion, 2.0f * 1.5f * 0.5f},
      {__LINE__, kFatalCard, kInputGroundSurface, kFatalEffect, kGroundSurface, 3.0f},
      {__LINE__, kIncidenceCard, kInputIngestion, kIncidenceEffect, kIngestion, 5.0f},
      {__LINE__, kIncidenceCard, kInputGroundSurface, kIncidenceEffect, kGroundSurface, 3.0f},
      {__LINE__, kGeneticCard, kInputIngestion, kGeneticEffect, kIngestion,
       5.0f * 30.0f * 0.014133f},
      {__LINE__, kGeneticCard, kInputAirImmersion, kGeneticEffect, kAirImmersion,
       2.0f * 1.5f * 0.5f * 30.0f * 0.014133f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = make_effects_state({"CO-60   "});
    s->deck.inhalation_occupancy_factor = 1.5f;
    s->deck.outdoor_fraction = 0.5f;
    // All four quantities are set in every case and differ from each other, so a factor applied to
    // the wrong one gives a visibly wrong product.
    s->intakes.collective_air_conc[1] = 2.0f;
    s->intakes.collective_external_exposure[1] = 3.0f;
    s->intakes.collective_ingestion[1] = 5.0f;
    s->intakes.collective_inhalation[1] = 7.0f;
    // This is the only nonzero risk factor, so exactly one effect and pathway may be nonzero. The
    // loops below check every other cell for zero, which catches a product landing in a second
    // place.
    s->slots.risk_factor[1][c.card][c.input_pathway] = 1.0f;
    compute_health_effects(s->slots, s->deck, s->intakes, s->effects);
    for (int e = 1; e <= kEffects; ++e) {
      for (int p = 1; p <= kPathways; ++p) {
        const float want = (e == c.effect && p == c.internal_pathway) ? c.expected : 0.0f;
        EXPECT_EQ(s->effects.health_effect[1][e][p], want) << "effect " << e << " pathway " << p;
      }
    }
  }
}

// With one nuclide and one pathway, the nuclide sum, the total and the all-pathway sum must all
// equal the single product bit for bit. Changing the type or the rounding of the constants breaks
// this test.
TEST(HealthEffects, GeneticFactorOfOneGivesThirtyTimesTheConstantInSinglePrecision) {
  auto s = make_effects_state({"SR-90   "});
  s->slots.risk_factor[1][kGeneticCard][kInputIngestion] = 1.0f;
  s->intakes.collective_ingestion[1] = 1.0f;
  compute_health_effects(s->slots, s->deck, s->intakes, s->effects);
  const float expected = 30.0f * 0.014133f;
  EXPECT_EQ(s->effects.health_effect[1][kGeneticEffect][kIngestion], expected);
  EXPECT_EQ(s->effects.nuclide_genetic[1], expected);
  EXPECT_EQ(s->effects.total_genetic, expected);
  EXPECT_EQ(s->effects.all_pathway_genetic, expected);
  // Formed in double precision and rounded once, the product would differ in the last bit.
  EXPECT_NE(s->effects.health_effect[1][kGeneticEffect][kIngestion],
            static_cast<float>(30.0 * 0.014133));
}

// Nuclide 1 has ingestion 2 and no external exposure; nuclide 2 has 4 and 8. By nuclide that gives
// 2 and 12, by pathway 6 and 8, and both ways add up to 14. Small whole numbers are exact in
// single precision, so the order of adding does not matter.
TEST(HealthEffects, SumsByNuclidePathwayAndTotal) {
  auto s = make_effects_state({"A-1     ", "B-2     "});
  for (int n = 1; n <= 2; ++n) {
    s->slots.risk_factor[n][kFatalCard][kInputIngestion] = 1.0f;
    s->slots.risk_factor[n][kFatalCard][kInputGroundSurface] = 1.0f;
  }
  s->intakes.collective_ingestion[1] = 2.0f;
  s->intakes.collective_ingestion[2] = 4.0f;
  s->intakes.collective_external_exposure[2] = 8.0f;
  compute_health_effects(s->slots, s->deck, s->intakes, s->effects);
  const EffectsState& e = s->effects;
  EXPECT_EQ(e.nuclide_fatal[1], 2.0f);
  EXPECT_EQ(e.nuclide_fatal[2], 12.0f);
  EXPECT_EQ(e.pathway_fatal[kIngestion], 6.0f);
  EXPECT_EQ(e.pathway_fatal[kGroundSurface], 8.0f);
  EXPECT_EQ(e.internal_fatal, 6.0f);
  EXPECT_EQ(e.external_fatal, 8.0f);
  EXPECT_EQ(e.all_pathway_fatal, 14.0f);
  EXPECT_EQ(e.total_fatal, 14.0f);
}

// The same state is computed twice. If sums were carried over from the first call, the totals
// would be 6 instead of 3.
TEST(HealthEffects, EveryCallStartsFromZero) {
  auto s = make_effects_state({"A-1     "});
  s->slots.risk_factor[1][kFatalCard][kInputIngestion] = 1.0f;
  s->intakes.collective_ingestion[1] = 3.0f;
  compute_health_effects(s->slots, s->deck, s->intakes, s->effects);
  compute_health_effects(s->slots, s->deck, s->intakes, s->effects);
  EXPECT_EQ(s->effects.total_fatal, 3.0f);
  EXPECT_EQ(s->effects.nuclide_fatal[1], 3.0f);
  EXPECT_EQ(s->effects.pathway_fatal[kIngestion], 3.0f);
}

// Nuclide slot 1 is the parent of radon slot N+2 (TH-230); slot 2 is not a parent.
class RadonEffects : public ::testing::Test {
 protected:
  // The second list entry is 1, so radon parent 2 sits in slot 1. Its own ingestion gives 3 x 1 =
  // 3 fatal effects before any radon is added.
  void SetUp() override {
    s = make_effects_state({"TH-230  ", "CO-60   "}, {0, 1, 0, 0, 0});
    s->slots.risk_factor[1][kFatalCard][kInputIngestion] = 1.0f;
    s->intakes.collective_ingestion[1] = 3.0f;
  }
  // Tests set their radon quantities first and then call this, since results are computed only
  // here.
  void run() { compute_health_effects(s->slots, s->deck, s->intakes, s->effects); }
  static constexpr int kRadon = 2 + 2;  // radon slot of parent 2
  std::unique_ptr<ModelState> s;
};

// No risk factor is set for the radon slot, so its effects come from factors built into the
// calculation. Outdoor inhalation and basement air add up: 1.16e-6 x (1e5 + 2e5) = 0.348 fatal,
// and ten times that for incidence. The air concentration is set only to show that radon gets no
// air immersion effect.
TEST_F(RadonEffects, BuiltInFactorsForOutdoorAndBasementAir) {
  s->intakes.collective_inhalation[kRadon] = 1.0e5f;
  s->intakes.collective_basement_conc[kRadon] = 2.0e5f;
  s->intakes.collective_air_conc[kRadon] = 4.0e5f;
  run();
  const EffectsState& e = s->effects;
  const float fatal = 1.16e-6f * 1.0e5f + 1.16e-6f * 2.0e5f;
  const float incidence = 1.16e-5f * 1.0e5f + 1.16e-5f * 2.0e5f;
  EXPECT_EQ(e.health_effect[kRadon][kFatalEffect][kInhalation], fatal);
  EXPECT_EQ(e.health_effect[kRadon][kIncidenceEffect][kInhalation], incidence);
  EXPECT_EQ(e.health_effect[kRadon][kGeneticEffect][kInhalation], 0.0f);
  EXPECT_EQ(e.health_effect[kRadon][kFatalEffect][kAirImmersion], 0.0f);
  // Credited to the parent, which also keeps its own ingestion.
  EXPECT_EQ(e.nuclide_fatal[1], 3.0f + fatal);
  // The credit reaches the parent's inhalation pathway too, and for incidence its own effect cell,
  // not just its fatal sum.
  EXPECT_EQ(e.nuclide_pathway_fatal[1][kInhalation], fatal);
  EXPECT_EQ(e.health_effect[1][kIncidenceEffect][kInhalation], incidence);
  // The totals count the radon slot once.
  EXPECT_EQ(e.total_fatal, 3.0f + fatal);
  // The share is a percentage of the parent's sum including the radon: 0.348 / 3.348 x 100 is
  // about 10.4. `radon_share_total` below is not a percentage but the number of credited effects.
  EXPECT_FLOAT_EQ(e.radon_share[1], fatal / (3.0f + fatal) * 100.0f);
  EXPECT_EQ(e.radon_share[2], 0.0f);
  EXPECT_EQ(e.radon_share_total, fatal);
}

// The radon slot gets 1.16e-6 x -1e6 = -1.16. The parent stays at 3 with a share of 0, while the
// total falls to 1.84, so the nuclide sums and the total need not show the same radon effects.
TEST_F(RadonEffects, NegativeRadonEffectsAreNotCreditedButStayInTheTotals) {
  s->intakes.collective_inhalation[kRadon] = -1.0e6f;
  run();
  const EffectsState& e = s->effects;
  const float negative = 1.16e-6f * -1.0e6f;
  EXPECT_EQ(e.nuclide_fatal[kRadon], negative);
  EXPECT_EQ(e.nuclide_fatal[1], 3.0f);
  EXPECT_EQ(e.nuclide_pathway_fatal[1][kInhalation], 0.0f);
  EXPECT_EQ(e.health_effect[1][kFatalEffect][kInhalation], 0.0f);
  EXPECT_EQ(e.total_fatal, 3.0f + negative);
  EXPECT_EQ(e.pathway_fatal[kInhalation], negative);
  EXPECT_EQ(e.radon_share[1], 0.0f);
  EXPECT_EQ(e.radon_share_total, 0.0f);
}

// With its ingestion cleared, the parent's sum is 0 and the share would be 0 / 0. An exact
// comparison with 0 also fails on a NaN, so this covers the zero divisor.
TEST_F(RadonEffects, ParentWithoutFatalEffectsGetsNoShare) {
  s->intakes.collective_ingestion[1] = 0.0f;
  run();
  EXPECT_EQ(s->effects.nuclide_fatal[1], 0.0f);
  EXPECT_EQ(s->effects.radon_share[1], 0.0f);
  EXPECT_EQ(s->effects.radon_share_total, 0.0f);
}

// The total slot is N+6 = 8, beyond the five radon slots. Were it treated like one of them, its
// inhalation would add 1.16 to the total.
TEST_F(RadonEffects, RadonTotalSlotIsNotSummed) {
  const int total_slot = s->slots.radon_total_slot();
  s->intakes.collective_inhalation[total_slot] = 1.0e6f;
  run();
  EXPECT_EQ(s->effects.total_fatal, 3.0f);
  EXPECT_EQ(s->effects.nuclide_fatal[total_slot], 0.0f);
}

}  // namespace
}  // namespace kem
