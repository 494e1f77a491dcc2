// The food models the nuclide names select, over a whole run: tritium and carbon-14
// follow the air's water and carbon, carbon-14 takes nothing from irrigation water, and
// radon never deposits or reaches a food.
#include <gtest/gtest.h>

#include <array>

#include "deck/deck_builder.h"
#include "exposure/exposure_fixture.h"
#include "run/run_fixture.h"
#include "run/yearly_step.h"

namespace kem {
namespace {

using test::DeckBuilder;
using test::TestNuclide;

TEST(FoodRules, TheNamesSelectTheFoodModelsEveryYearAndInTheSummaries) {
  DeckBuilder deck;
  deck.set("simulation_years", "15")
      .add(TestNuclide::plain("H-3"))
      .add(TestNuclide::plain("C-14"))
      .add(TestNuclide::plain("RA-226"))
      .add(TestNuclide::plain("TC-99"));
  auto run = test::start_run(deck.text(), "food-rules");
  ModelState& s = *run.state;
  const int h3 = 1, c14 = 2, tc = 4;
  ASSERT_TRUE(s.slots.radon_group);
  const FoodState& f = s.foods;
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    // Tritium: produce as leafy vegetables, beef from the cattle's feed.
    EXPECT_GT(f.leafy_air_onsite[h3], 0.0f);
    EXPECT_EQ(f.produce_air_onsite[h3], f.leafy_air_onsite[h3]);
    EXPECT_EQ(f.produce_air_local[h3], f.leafy_air_local[h3]);
    EXPECT_EQ(f.beef_air_onsite[h3],
              s.slots.meat_transfer[h3] * s.deck.cattle_feed * f.leafy_air_onsite[h3]);
    EXPECT_EQ(f.produce_irr_onsite[h3], f.leafy_irr_onsite[h3]);
    // Carbon-14: from the air only.
    EXPECT_GT(f.leafy_air_onsite[c14], 0.0f);
    EXPECT_EQ(f.produce_air_onsite[c14], f.leafy_air_onsite[c14]);
    for (float v : test::irrigation_foods(f, c14)) EXPECT_EQ(v, 0.0f);
    // The general model: produce carries a tenth of the deposit weight, after its own
    // hold-up, so it differs from the leafy vegetables.
    EXPECT_GT(f.leafy_air_onsite[tc], 0.0f);
    EXPECT_NE(f.produce_air_onsite[tc], f.leafy_air_onsite[tc]);
    // Radon slots and the radon total slot: no deposit, no food.
    for (int n = s.slots.last_nuclide_slot() + 1; n <= s.slots.last_slot(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(s.sums.air_deposit_sum[n], 0.0f);
      for (float v : test::air_foods(f, n)) EXPECT_EQ(v, 0.0f);
    }
    // Only the general model books a deposit into the soil.
    EXPECT_EQ(s.sums.air_deposit_sum[h3], 0.0f);
    EXPECT_EQ(s.sums.air_deposit_sum[c14], 0.0f);
    EXPECT_GT(s.sums.air_deposit_sum[tc], 0.0f);
  };
  for (int y = 1; y <= s.deck.simulation_years; ++y) {
    simulate_year(s, *run.units, y);
    if (y == 1 || y == s.deck.simulation_years) check(y == 1 ? "year 1" : "last year");
  }
  test::finish_run(run);
  check("end of the run");
}

}  // namespace
}  // namespace kem
