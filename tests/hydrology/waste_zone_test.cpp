// Cap failure, the yearly water balance of the waste zone and the quantities derived
// from the infiltration before the years.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hydrology/cap_failure.h"
#include "hydrology/waste_water_balance.h"
#include "hydrology/waste_zone_startup.h"

namespace kem {
namespace {

// Checks the hydrology of the waste zone against values worked out by hand: the failed fraction of
// the cap, one year's water balance, and the run averages derived before the years begin. Small
// builders make a deck and a layer geometry, and each test passes them to the function it
// exercises. The balance tests hand one WaterState from year to year, so the water left in the
// waste by one call is the starting stock of the next and the calls must run in year order. The
// startup tests also compare the text written to the two output units.
DeckValues failure_deck(int start_year, float start_fraction, int end_year, float end_fraction) {
  DeckValues deck;
  deck.failure_start_year = start_year;
  deck.failure_start_fraction = start_fraction;
  deck.failure_end_year = end_year;
  deck.failure_end_fraction = end_fraction;
  return deck;
}

// The total must stay the sum of the three thicknesses, because the balance tests take their
// storage from it: with a top of 0.5 m it is 0.15 + 0.5 + 1.0 = 1.65 m.
LayerGeometry geometry_with_top(float top) {
  LayerGeometry geometry;
  geometry.active_soil_depth = 0.15f;
  geometry.top_layer_thickness = top;
  geometry.bottom_layer_thickness = 1.0f;
  geometry.total_layer_depth = 0.15f + top + 1.0f;
  return geometry;
}

// Zero before the start year, then the start fraction at once, then a straight line, then the end
// fraction for good. Year 20 is halfway from 10 to 30: 0.1 + 0.4 x 10/20 = 0.3.
TEST(CapFailure, GrowsLinearlyBetweenTheTwoYears) {
  const DeckValues deck = failure_deck(10, 0.1f, 30, 0.5f);
  const LayerGeometry geometry = geometry_with_top(0.5f);
  struct Case {
    // The source line of the row, traced so that a failure names the row that caused it.
    int line;
    int year;
    float expected;
  };
  for (const Case& c : {Case{__LINE__, 1, 0.0f}, Case{__LINE__, 9, 0.0f}, Case{__LINE__, 10, 0.1f},
                        Case{__LINE__, 20, 0.3f}, Case{__LINE__, 30, 0.5f},
                        Case{__LINE__, 31, 0.5f}, Case{__LINE__, 5000, 0.5f}}) {
    SCOPED_TRACE(c.line);
    EXPECT_FLOAT_EQ(cap_failure_fraction(c.year, deck, geometry), c.expected);
  }
}

// Equal and reversed years both give zero, even in years past both of them, so the end fraction is
// not applied as a step.
TEST(CapFailure, NeverFailsWhenTheEndYearIsNotAfterTheStart) {
  const LayerGeometry geometry = geometry_with_top(0.5f);
  for (const DeckValues& deck :
       {failure_deck(10, 0.1f, 10, 0.5f), failure_deck(20, 0.1f, 10, 0.5f)}) {
    for (const int year : {1, 9, 10, 11, 20, 100}) {
      SCOPED_TRACE(year);
      EXPECT_EQ(cap_failure_fraction(year, deck, geometry), 0.0f);
    }
  }
}

// A top layer of 0.01 m or less counts as gone and overrides the years: 0.01 m gives 1 in year 20,
// where 0.011 m still gives the 0.3 of the straight line.
TEST(CapFailure, AnErodedTopLayerHasFailedWhateverTheYear) {
  const DeckValues deck = failure_deck(10, 0.1f, 30, 0.5f);
  struct Case {
    int line;
    float top;
    int year;
    float expected;
  };
  for (const Case& c : {Case{__LINE__, 0.005f, 1, 1.0f}, Case{__LINE__, 0.0f, 1, 1.0f},
                        Case{__LINE__, 0.01f, 20, 1.0f}, Case{__LINE__, 0.011f, 1, 0.0f},
                        Case{__LINE__, 0.011f, 20, 0.3f}}) {
    SCOPED_TRACE(c.line);
    EXPECT_FLOAT_EQ(cap_failure_fraction(c.year, deck, geometry_with_top(c.top)), c.expected);
  }
}

// A 100 m^2 site with a bottom-layer porosity of 0.4 under 1.65 m of layers: it stores
// 66 m^3.
DeckValues balance_deck(float conductivity_below_waste) {
  DeckValues deck = failure_deck(10, 0.1f, 30, 0.5f);
  // The area turns metres of water into volumes: 0.1 m of infiltration is 10 m^3.
  deck.contaminated_area = 100.0f;
  deck.bottom_layer_porosity = 0.4f;
  deck.conductivity_below_waste = conductivity_below_waste;
  deck.natural_soil_infiltration = 0.3f;
  return deck;
}

// The soil below could take 50 x 100 = 5000 m^3 a year, far above the inflow, so nothing is
// carried over and jumping from year 1 to year 20 does no harm.
TEST(WasteWaterBalance, AmpleDrainageEmptiesTheWasteEveryYear) {
  const DeckValues deck = balance_deck(50.0f);
  const LayerGeometry geometry = geometry_with_top(0.5f);
  WaterState water;
  water.top_layer_infiltration = 0.1f;
  for (const int year : {1, 20}) {
    SCOPED_TRACE(year);
    waste_water_balance(year, deck, geometry, water);
    const float f = year == 20 ? 0.3f : 0.0f;
    // The failed part of the cap lets the natural soil's infiltration through, the rest the top
    // layer's. In year 20 that is 0.3 x 0.3 + 0.7 x 0.1 = 0.16 m, or 16 m^3.
    const float inflow = (0.3f * f + (1.0f - f) * 0.1f) * 100.0f;
    EXPECT_FLOAT_EQ(water.cap_failure_this_year, f);
    EXPECT_FLOAT_EQ(water.waste_infiltration, inflow / 100.0f);
    EXPECT_FLOAT_EQ(water.aquifer_water_volume, inflow);
    EXPECT_EQ(water.waste_water_volume, 0.0f);
    EXPECT_EQ(water.overflow_volume, 0.0f);
    // The depth is that of the water before it drains, so it is 0.25 m in year 1 although the
    // waste ends the year empty.
    EXPECT_FLOAT_EQ(water.waste_water_depth, inflow / (0.4f * 100.0f));
  }
}

// All eight years come before the failure starts in year 10, so the inflow stays at 10 m^3.
TEST(WasteWaterBalance, WithoutDrainageTheWaterFillsTheLayersThenOverflows) {
  const DeckValues deck = balance_deck(0.0f);
  const LayerGeometry geometry = geometry_with_top(0.5f);
  WaterState water;
  water.top_layer_infiltration = 0.1f;  // 10 m^3 a year before the cap fails
  const float storage = 1.65f * 0.4f * 100.0f;
  for (int year = 1; year <= 6; ++year) {
    SCOPED_TRACE(year);
    waste_water_balance(year, deck, geometry, water);
    EXPECT_EQ(water.aquifer_water_volume, 0.0f);
    EXPECT_EQ(water.overflow_volume, 0.0f);
    EXPECT_NEAR(water.waste_water_volume, 10.0f * static_cast<float>(year), 1e-4f);
  }
  waste_water_balance(7, deck, geometry, water);  // 70 m^3 against a storage of 66 m^3
  EXPECT_NEAR(water.overflow_volume, 70.0f - storage, 1e-4f);
  EXPECT_FLOAT_EQ(water.waste_water_volume, storage);
  // Unlimited, 70 m^3 over 40 m^2 of pore area would stand 1.75 m deep.
  EXPECT_FLOAT_EQ(water.waste_water_depth, 1.65f);  // limited to the layers' depth
  waste_water_balance(8, deck, geometry, water);
  // The waste is already full, so the whole inflow of the year overflows.
  EXPECT_NEAR(water.overflow_volume, 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(water.waste_water_volume, storage);
}

TEST(WasteWaterBalance, WaterBeyondTheDrainageCapacityWaitsForTheNextYear) {
  const DeckValues deck = balance_deck(0.04f);  // drains 4 m^3 a year
  const LayerGeometry geometry = geometry_with_top(0.5f);
  WaterState water;
  water.top_layer_infiltration = 0.1f;
  waste_water_balance(1, deck, geometry, water);
  EXPECT_FLOAT_EQ(water.aquifer_water_volume, 4.0f);
  EXPECT_FLOAT_EQ(water.waste_water_volume, 6.0f);
  // The 6 m^3 left over join the new 10 m^3; 4 of the 16 drain and 12 remain.
  waste_water_balance(2, deck, geometry, water);
  EXPECT_FLOAT_EQ(water.aquifer_water_volume, 4.0f);
  EXPECT_FLOAT_EQ(water.waste_water_volume, 12.0f);
  EXPECT_FLOAT_EQ(water.waste_water_depth, 16.0f / 40.0f);  // before the drainage
}

struct StartupRun {
  DeckValues deck;
  WaterState water;
  records::OutputUnit report;
  records::OutputUnit results;
};

// A deck saturation of zero asks for a derived one. The failure years are not set, since the
// expected average rests on the end fraction alone.
void prepare(StartupRun& run, float deck_saturation, float top_infiltration) {
  run.deck.degree_of_saturation = deck_saturation;
  run.deck.residual_saturation = 0.08f;
  run.deck.failure_end_fraction = 0.4f;
  run.deck.natural_soil_infiltration = 0.3f;
  run.deck.conductivity_below_waste = 2.0f;
  run.deck.porosity_below_waste = 0.35f;
  run.deck.vertical_gradient = 1.0f;
  run.deck.vertical_water_velocity = 2.0f * 1.0f / 0.35f;  // as the deck reader sets it
  run.water.top_layer_infiltration = top_infiltration;
}

TEST(WasteZoneStartup, RunAverageInfiltrationAndDerivedSaturation) {
  StartupRun run;
  prepare(run, 0.0f, 0.1f);
  derive_waste_zone_water(run.deck, run.water, run.report, run.results);
  // The mean of the infiltration through an intact cap, 0.1, and through one failed to its end
  // fraction, 0.6 x 0.1 + 0.4 x 0.3 = 0.18.
  const float average = 0.5f * ((2.0f - 0.4f) * 0.1f + 0.4f * 0.3f);  // 0.14 m/yr
  EXPECT_FLOAT_EQ(run.water.waste_infiltration, average);
  // The ratio of infiltration to conductivity, 0.07, to the power 0.25 is about 0.514, which gives
  // a saturation of about 0.553.
  const double expected_s = (1.0 - 0.08) * std::pow(0.14 / 2.0, 0.25) + 0.08;
  EXPECT_NEAR(run.water.degree_of_saturation, expected_s, 1e-6);
  EXPECT_NEAR(run.water.vertical_water_velocity, 0.14 / (0.35 * expected_s), 1e-6);
  EXPECT_EQ(run.report.buffer(),
            "         DEGREE OF SATURATION =  0.553\r\n"
            "         RESIDUAL SATURATION  =  0.080\r\n");
  const std::string& record = run.results.buffer();
  // The last two decimals of the mantissa, at positions 7 and 8, are left out of the comparison.
  EXPECT_EQ(record.substr(0, 7), "\t 5.532");
  EXPECT_EQ(record.substr(9), "E-01\t 8.00000E-02\r\n");
}

TEST(WasteZoneStartup, ADeckSaturationIsUsedUnchanged) {
  StartupRun run;
  prepare(run, 0.6f, 0.1f);
  derive_waste_zone_water(run.deck, run.water, run.report, run.results);
  EXPECT_EQ(run.water.degree_of_saturation, 0.6f);
  EXPECT_FLOAT_EQ(run.water.vertical_water_velocity, 0.14f / (0.35f * 0.6f));
}

// The average is 32.06 m/yr, about 16 times the conductivity, so the formula would give about
// 1.92. The velocity stays at 2.0 / 0.35 rather than 32.06 / 0.35.
TEST(WasteZoneStartup, SaturationIsLimitedToOneAndKeepsTheGradientVelocity) {
  StartupRun run;
  prepare(run, 0.0f, 40.0f);  // far more water than the soil below conducts
  derive_waste_zone_water(run.deck, run.water, run.report, run.results);
  EXPECT_EQ(run.water.degree_of_saturation, 1.0f);
  EXPECT_FLOAT_EQ(run.water.vertical_water_velocity, 2.0f / 0.35f);
  EXPECT_EQ(run.report.buffer(),
            "         DEGREE OF SATURATION =  1.000\r\n"
            "         RESIDUAL SATURATION  =  0.080\r\n");
  // A deck value above one is limited too; deriving it from this infiltration would have given
  // 0.553.
  StartupRun given;
  prepare(given, 1.7f, 0.1f);
  derive_waste_zone_water(given.deck, given.water, given.report, given.results);
  EXPECT_EQ(given.water.degree_of_saturation, 1.0f);
}

TEST(WasteZoneStartup, NoInfiltrationFallsBackToTheGradientVelocity) {
  StartupRun run;
  prepare(run, 0.5f, 0.0f);
  // Both infiltrations must be zero: the 0.3 set by prepare would still give an average of 0.06
  // through the failed part of the cap.
  run.deck.natural_soil_infiltration = 0.0f;
  derive_waste_zone_water(run.deck, run.water, run.report, run.results);
  EXPECT_FLOAT_EQ(run.water.vertical_water_velocity, 2.0f * 1.0f / 0.35f);
}

}  // namespace
}  // namespace kem
