// Food concentrations from air deposition and from irrigation and animal water.
#include <gtest/gtest.h>

#include "exposure/air_food.h"
#include "exposure/exposure_fixture.h"
#include "exposure/exposure_inputs.h"
#include "exposure/food_model.h"
#include "exposure/irrigation_food.h"

namespace kem {
namespace {

using test::air_foods;
using test::irrigation_foods;
using test::make_exposure_state;

TEST(FoodModelTest, NameSelectsModelOnAllEightCharacters) {
  struct Row {
    int line;
    std::string_view name;
    FoodModel expected;
  } rows[] = {
      {__LINE__, "H-3     ", FoodModel::tritium}, {__LINE__, "C-14    ", FoodModel::carbon14},
      {__LINE__, "h-3     ", FoodModel::general}, {__LINE__, "c-14    ", FoodModel::general},
      {__LINE__, "H-3    X", FoodModel::general}, {__LINE__, " H-3    ", FoodModel::general},
      {__LINE__, "RN-222  ", FoodModel::general},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    NuclideName name;
    name.assign(row.name);
    EXPECT_EQ(food_model(name), row.expected);
  }
}

// Deposition of 1000 pBq/m^2/h on crops of 2 kg/m^2 over 1000 h with weathering of
// 0.001/h: (1 - e^-1) x 1000 x 0.25 / (2 x 0.001) = 79015.07 pBq/kg on pasture and leaves.
TEST(AirFoodTest, GeneralModelHandWorked) {
  auto state = make_exposure_state(1, false);
  FoodState& foods = state->foods;
  foods.air_deposition_rate[1] = 1000.0f;
  foods.local_air_ratio = 0.5f;
  state->layers.dissolved_inventory[kActive][1] = 7.5f;
  air_food_year(1, state->deck, state->slots, test::built_tables(*state), state->concentrations,
                state->layers, foods);

  // Feed is half pasture, half stored feed at a tenth of the deposition weight.
  const double feed = 0.5 * 7901.507 + 0.5 * 79015.07;
  const std::array<double, 9> expected = {79015.07,       7901.507,         39507.53,
                                          3950.753,       0.01 * 50 * feed, 0.005 * 50 * feed,
                                          0.1 * 6 * feed, 0.05 * 6 * feed,  0.02 * 50 * feed};
  const auto got = air_foods(foods, 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i], expected[i], expected[i] * 2e-6);
  }
  // The deposit settles while the air falls 2 m at 0.001 m/s: 0.5556 h x 1000 pBq/m^2/h.
  EXPECT_NEAR(foods.air_deposit_year[1], 555.5556f, 1e-3f);
  const float active = 7.5f + foods.air_deposit_year[1] * 100.0f * 1.0e-12f;
  EXPECT_EQ(state->layers.dissolved_inventory[kActive][1], active);
  EXPECT_EQ(state->concentrations.surface_soil_conc[1], active / 75000.0f);
}

TEST(AirFoodTest, LeafyVegetablesWithDecayHoldUpAndZeroDivisors) {
  struct Row {
    int line;
    float decay_constant;  // 1/yr
    float weathering;      // 1/h
    float yield;           // kg/m^2
    float holdup;          // h
    double leafy;          // pBq/kg
  } rows[] = {
      {__LINE__, 0.0f, 0.001f, 2.0f, 0.0f, 79015.07},
      // 8.76/yr is 0.001/h: loss constant 0.002/h, and one half-life of hold-up.
      {__LINE__, 8.76f, 0.001f, 2.0f, 693.1472f, 27020.77},
      {__LINE__, 8.76f, 0.0f, 2.0f, 0.0f, 1000 * 0.25 * (1 - 0.36787944) / (2 * 0.001)},
      // A zero yield or a zero loss constant gives nothing instead of a division by zero.
      {__LINE__, 0.0f, 0.001f, 0.0f, 0.0f, 0.0},
      {__LINE__, 0.0f, 0.0f, 2.0f, 0.0f, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    auto state = make_exposure_state(1, false);
    state->slots.decay_constant[1] = row.decay_constant;
    state->deck.weathering_constant = row.weathering;
    state->deck.vegetation_productivity = row.yield;
    state->deck.leafy_holdup = row.holdup;
    state->foods.air_deposition_rate[1] = 1000.0f;
    air_food_year(1, state->deck, state->slots, test::built_tables(*state), state->concentrations,
                  state->layers, state->foods);
    EXPECT_NEAR(state->foods.leafy_air_onsite[1], row.leafy, row.leafy * 2e-6);
  }
}

TEST(AirFoodTest, FeedMixOfPastureAndStoredFeed) {
  struct Row {
    int line;
    float grazing, fresh;
    double cow_milk;  // 0.01 d/L x 50 kg x feed
  } rows[] = {
      {__LINE__, 1.0f, 1.0f, 0.5 * 79015.07},  // all pasture grass
      {__LINE__, 0.0f, 1.0f, 0.5 * 7901.507},  // all stored feed
      {__LINE__, 1.0f, 0.0f, 0.5 * 7901.507},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    auto state = make_exposure_state(1, false);
    state->deck.grazing_fraction = row.grazing;
    state->deck.fresh_feed_fraction = row.fresh;
    state->foods.air_deposition_rate[1] = 1000.0f;
    air_food_year(1, state->deck, state->slots, test::built_tables(*state), state->concentrations,
                  state->layers, state->foods);
    EXPECT_NEAR(state->foods.cow_milk_air_onsite[1], row.cow_milk, row.cow_milk * 2e-6);
  }
}

// Tritium and carbon-14 follow the air's specific activity: no deposit, no soil change.
TEST(AirFoodTest, TritiumAndCarbon14SpecificActivity) {
  struct Row {
    int line;
    std::string_view name;
    float humidity;
    double plant;  // pBq/kg for 2 Bq/m^3 in air
  } rows[] = {
      // Tritium: 375 Bq/kg per Bq/m^3 of air over g/m^3 of humidity (0.75 of the plant is
      // water, at half the specific activity of the air's moisture; 1000 g/kg), in pBq.
      {__LINE__, "H-3     ", 8.0f, 375.0 * 2 / 8 * 1e12},
      {__LINE__, "H-3     ", 0.0f, 0.0},  // zero humidity: no division by zero
      {__LINE__, "C-14    ", 8.0f, 2 * 0.1 * 6.875e14},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    auto state = make_exposure_state(1, false);
    state->slots.nuclide_name[1].assign(row.name);
    state->deck.absolute_humidity = row.humidity;
    state->concentrations.onsite_air_conc[1] = 2.0f;
    state->foods.air_deposition_rate[1] = 1000.0f;  // not used by these models
    state->foods.air_deposit_year[1] = 7.0f;
    state->foods.local_air_ratio = 0.5f;
    state->layers.dissolved_inventory[kActive][1] = 3.0f;
    air_food_year(1, state->deck, state->slots, test::built_tables(*state), state->concentrations,
                  state->layers, state->foods);
    const double p = row.plant;
    const std::array<double, 9> expected = {p,
                                            p,
                                            0.5 * p,
                                            0.5 * p,
                                            0.01 * 50 * p,
                                            0.005 * 50 * p,
                                            0.1 * 6 * p,
                                            0.05 * 6 * p,
                                            0.02 * 50 * p};
    const auto got = air_foods(state->foods, 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i], expected[i], expected[i] * 1e-6);
    }
    EXPECT_EQ(state->foods.air_deposit_year[1], 7.0f);
    EXPECT_EQ(state->layers.dissolved_inventory[kActive][1], 3.0f);
    EXPECT_EQ(state->concentrations.surface_soil_conc[1], 0.0f);
  }
}

TEST(AirFoodTest, RadonSlotHasNoDepositionAndNoFoods) {
  auto state = make_exposure_state(1, true);
  const int radon = 2;
  state->concentrations.onsite_air_conc[radon] = 50.0f;
  state->concentrations.local_air_conc[radon] = 5.0f;
  set_air_deposition(radon, 50.0f, 5.0f, state->deck, state->slots, state->foods);
  EXPECT_EQ(state->foods.air_deposition_rate[radon], 0.0f);
  EXPECT_EQ(state->foods.local_air_ratio, 0.1f);
  air_food_year(radon, state->deck, state->slots, test::built_tables(*state), state->concentrations,
                state->layers, state->foods);
  for (float v : air_foods(state->foods, radon)) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(state->foods.air_deposit_year[radon], 0.0f);
  EXPECT_EQ(state->layers.dissolved_inventory[kActive][radon], 0.0f);

  // The same concentrations on a nuclide slot deposit: 50 x 0.001 x 3.6E15 pBq/m^2/h.
  set_air_deposition(1, 50.0f, 5.0f, state->deck, state->slots, state->foods);
  EXPECT_EQ(state->foods.air_deposition_rate[1], 50.0f * 0.001f * 3.6e15f);
  set_air_deposition(1, 0.0f, 5.0f, state->deck, state->slots, state->foods);
  EXPECT_EQ(state->foods.local_air_ratio, 0.0f);
}

// The summary works from the mean deposit over all simulated years and leaves the soil.
TEST(AirFoodTest, SummaryUsesMeansAndLeavesSoil) {
  auto state = make_exposure_state(1, false);
  state->sums.air_deposit_sum[1] = 40.0f;
  state->foods.air_deposition_rate[1] = 1000.0f;
  state->layers.dissolved_inventory[kActive][1] = 3.0f;
  state->concentrations.surface_soil_conc[1] = 0.25f;
  air_food_summary(1, state->deck, state->slots, test::built_tables(*state), state->sums,
                   state->foods);
  EXPECT_EQ(state->foods.air_deposit_year[1], 4.0f);  // 40 / 10 simulated years
  EXPECT_NEAR(state->foods.leafy_air_onsite[1], 79015.07f, 0.2f);
  EXPECT_EQ(state->layers.dissolved_inventory[kActive][1], 3.0f);
  EXPECT_EQ(state->concentrations.surface_soil_conc[1], 0.25f);

  // Tritium reads the averaged air concentration the caller prepared.
  state->slots.nuclide_name[1].assign("H-3     ");
  state->sums.onsite_air_conc_sum[1] = 4.0f;
  air_food_summary(1, state->deck, state->slots, test::built_tables(*state), state->sums,
                   state->foods);
  // 0.75 x 0.5 x 1000 g/kg x 1E12 pBq/Bq x 4 Bq/m^3 / 8 g/m^3: 1.875E14 pBq/kg.
  EXPECT_FLOAT_EQ(state->foods.leafy_air_onsite[1], 1.875e14f);
}

TEST(IrrigationFoodTest, Carbon14FoodsAreZeroEvenWithContaminatedWater) {
  auto state = make_exposure_state(1, false);
  state->slots.nuclide_name[1].assign("C-14    ");
  state->deck.irrigation_rate = 1.0f;
  state->deck.irrigated_fraction = 0.5f;
  state->deck.animal_water_from_well = 1.0f;
  state->concentrations.onsite_well_conc[1] = 1000.0f;
  state->foods.food_water_conc[1] = 1.0f;
  state->foods.leafy_irr_onsite[1] = state->foods.beef_irr_onsite[1] = 9.0f;
  state->layers.dissolved_inventory[kActive][1] = 3.0f;
  irrigation_food_year(1, 1, state->deck, state->slots, test::built_tables(*state),
                       test::year_root_weights(*state), state->concentrations, state->layers,
                       state->foods);
  for (float v : irrigation_foods(state->foods, 1)) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(state->layers.dissolved_inventory[kActive][1], 3.0f);
  state->foods.leafy_irr_onsite[1] = 9.0f;
  irrigation_food_summary(1, 10, state->deck, state->slots, test::built_tables(*state), state->sums,
                          state->foods);
  EXPECT_EQ(state->foods.leafy_irr_onsite[1], 0.0f);
}

// Irrigation water 0.002 Bq/L (local ratio 0.5); the animals drink well water of 10 Bq/m^3
// (0.01 Bq/L), the local population's well 4 Bq/m^3 (animal-water ratio 0.4).
TEST(IrrigationFoodTest, TritiumYearlyAndSummary) {
  auto state = make_exposure_state(1, false);
  state->slots.nuclide_name[1].assign("H-3     ");
  state->deck.animal_water_from_well = 1.0f;
  state->concentrations.onsite_well_conc[1] = 10.0f;
  state->concentrations.local_well_conc[1] = 4.0f;
  state->foods.food_water_conc[1] = 0.002f;
  state->foods.local_water_ratio = 0.5f;
  state->layers.dissolved_inventory[kActive][1] = 3.0f;
  irrigation_food_year(1, 1, state->deck, state->slots, test::built_tables(*state),
                       test::year_root_weights(*state), state->concentrations, state->layers,
                       state->foods);
  const std::array<double, 9> expected = {
      2e9, 2e9, 1e9, 1e9,
      // cow: 0.01 d/L x 0.01 Bq/L x (50 + 60) x 1E12, local with the animal-water ratio
      1.1e10, 0.4 * 1.1e10, 0.1 * 0.01 * (6 + 8) * 1e12, 0.4 * 0.1 * 0.01 * 14 * 1e12,
      // beef: the cattle feed amount with the beef cattle's water
      0.02 * 0.01 * (50 + 40) * 1e12};
  auto got = irrigation_foods(state->foods, 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i], expected[i], expected[i] * 1e-6);
  }
  EXPECT_FLOAT_EQ(state->foods.food_water_conc[1], 0.01f);  // left holding animal water
  EXPECT_FLOAT_EQ(state->foods.local_water_ratio, 0.4f);
  EXPECT_EQ(state->layers.dissolved_inventory[kActive][1], 3.0f);

  // The summary keeps the caller's ratio for every local value and takes the mean wells.
  state->sums.onsite_well_conc_sum[1] = 20.0f;
  state->foods.food_water_conc[1] = 0.002f;
  state->foods.local_water_ratio = 0.5f;
  irrigation_food_summary(1, 10, state->deck, state->slots, test::built_tables(*state), state->sums,
                          state->foods);
  got = irrigation_foods(state->foods, 1);
  EXPECT_EQ(got[2], got[0] * 0.5f);  // onsite value times the ratio
  EXPECT_NEAR(got[4], 2.2e10, 2.2e4);
  EXPECT_EQ(got[5], got[4] * 0.5f);
  EXPECT_EQ(state->foods.local_water_ratio, 0.5f);
}

// No irrigation: plants still take up activity from the soil by their roots (1E-3 Bq/kg
// in the active layer, the only layer), and the animals still drink.
TEST(IrrigationFoodTest, RootUptakeWithoutIrrigation) {
  auto state = make_exposure_state(1, false);
  state->layers.dissolved_inventory[kActive][1] = 75.0f;  // 1E-3 Bq/kg in 75000 kg
  state->layers.geometry.top_layer_thickness = 0.0f;
  state->layers.geometry.bottom_layer_thickness = 0.0f;
  state->deck.animal_water_from_well = 1.0f;
  state->concentrations.onsite_well_conc[1] = 10.0f;
  state->concentrations.local_well_conc[1] = 3.0f;
  state->foods.food_water_conc[1] = 0.0f;
  state->foods.local_water_ratio = 0.5f;
  irrigation_food_year(1, 1, state->deck, state->slots, test::built_tables(*state),
                       test::year_root_weights(*state), state->concentrations, state->layers,
                       state->foods);
  EXPECT_EQ(state->foods.irr_deposit_year[1], 0.0f);
  EXPECT_FLOAT_EQ(state->concentrations.surface_soil_conc[1], 1.0e-3f);
  const double leafy = 1e-3 * 0.5 * 0.066 * 1e12;
  const double produce = 1e-3 * 0.2 * 0.187 * 1e12;
  const double pasture = 1e-3 * 0.5 * 0.243 * 1e12;
  const double stored = 1e-3 * (0.2 * 0.378 + 0.5 * 0.622) * 0.68 * 1e12;
  const double feed = 0.5 * stored + 0.5 * pasture;
  const double cow = (0.01 * 60 * 1e12 + 50 * feed) * 0.01;
  const double goat = (0.01 * 8 * 1e12 + 6 * feed) * 0.1;
  const std::array<double, 9> expected = {
      leafy,         produce,    0.5 * leafy,
      0.5 * produce, cow,        0.3 * cow,
      goat,          0.3 * goat, (0.01 * 40 * 1e12 + 50 * feed) * 0.02};
  const auto got = irrigation_foods(state->foods, 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i], expected[i], expected[i] * 2e-6);
  }
  EXPECT_FLOAT_EQ(state->foods.root_zone_conc[1], 1.0e-3f);

  // The summary takes the root zone's running sum over the years summed: 0.04 Bq/kg x yr
  // over 40 years gives the same 1E-3 Bq/kg and the same foods.
  state->sums.root_zone_conc_sum[1] = 0.04f;
  state->sums.onsite_well_conc_sum[1] = 10.0f;
  state->foods.food_water_conc[1] = 0.0f;
  irrigation_food_summary(1, 40, state->deck, state->slots, test::built_tables(*state), state->sums,
                          state->foods);
  EXPECT_NEAR(state->foods.leafy_irr_onsite[1], leafy, leafy * 2e-6);
  EXPECT_NEAR(state->foods.cow_milk_irr_onsite[1], cow, cow * 2e-6);
}

// Roots take up nothing before the residence starts, and from the layers as the year's
// deposit leaves them: a trace of 1E-25 Bq in the active layer under 1752 Bq of deposit
// gives the concentration of the deposit, never more than the layers hold.
TEST(IrrigationFoodTest, RootUptakeBoundedByTheLayersActivity) {
  struct Row {
    int line;
    int year;
    float trace;      // Bq in the active layer before the deposit
    double expected;  // Bq/kg: the layers' weighted mean after the deposit, or 0
  } rows[] = {
      // 1752 Bq x 0.0902040 x 0.5 / (0.0451020 + 0.3519706 + 0.2705279) / 75000
      {__LINE__, 3, 1.0e-25f, 1.57816e-3},
      {__LINE__, 3, 0.0f, 1.57816e-3},
      {__LINE__, 2, 1.0e-25f, 0.0},  // the residence starts after year 2
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    auto state = make_exposure_state(1, false);
    state->deck.residence_start_year = 2;
    state->deck.irrigation_rate = 1.0f;
    state->deck.irrigated_fraction = 0.5f;
    state->foods.food_water_conc[1] = 0.004f;  // deposits 1752 Bq on 100 m^2
    state->layers.dissolved_inventory[kActive][1] = row.trace;
    irrigation_food_year(1, row.year, state->deck, state->slots, test::built_tables(*state),
                         test::year_root_weights(*state), state->concentrations, state->layers,
                         state->foods);
    const float c = state->foods.root_zone_conc[1];
    EXPECT_NEAR(c, row.expected, row.expected * 1e-4);
    const Layers& l = state->layers;
    const float held = l.dissolved_inventory[kActive][1] + l.dissolved_inventory[kTop][1] +
                       l.dissolved_inventory[kBottom][1];
    EXPECT_LE(c, held / state->deck.active_layer_soil_mass);
    // The root uptake of the leafy vegetables: C_root x 0.5 x 0.066 x 1E12 pBq/kg at most.
    EXPECT_LE(state->foods.leafy_irr_onsite[1],
              1.0e12 * 0.25 * 0.004 * 1.0 / 0.002 +
                  static_cast<double>(held) / 75000.0 * 0.5 * 0.066 * 1e12);
  }
}

// Irrigation of 0.004 Bq/L at 1 L/m^2/h half the year deposits 0.004 x 0.5 x 1 x 8.76E15
// pBq/m^2 into the surface soil; the plants catch (1 - e^-1) x 0.25 x 0.004 x 1 x 1E12 /
// (2 x 0.001).
TEST(IrrigationFoodTest, IrrigationDepositAndInterception) {
  auto state = make_exposure_state(1, false);
  state->deck.residence_start_year = 1;  // year 1: no root uptake, interception alone
  state->deck.irrigation_rate = 1.0f;
  state->deck.irrigated_fraction = 0.5f;
  state->foods.food_water_conc[1] = 0.004f;
  irrigation_food_year(1, 1, state->deck, state->slots, test::built_tables(*state),
                       test::year_root_weights(*state), state->concentrations, state->layers,
                       state->foods);
  EXPECT_FLOAT_EQ(state->foods.irr_deposit_year[1], 1.752e13f);
  EXPECT_FLOAT_EQ(state->layers.dissolved_inventory[kActive][1], 1752.0f);
  EXPECT_FLOAT_EQ(state->concentrations.surface_soil_conc[1], 1752.0f / 75000.0f);
  const double leafy = (1 - 0.36787944) * 0.25 * 0.004 * 1e12 / (2 * 0.001);
  EXPECT_NEAR(state->foods.leafy_irr_onsite[1], leafy, leafy * 2e-6);
  EXPECT_NEAR(state->foods.produce_irr_onsite[1], 0.1 * leafy, leafy * 2e-7);

  // The summary's mean deposit over all simulated years; the soil is left alone.
  state->sums.irr_deposit_sum[1] = 50.0f;
  irrigation_food_summary(1, 10, state->deck, state->slots, test::built_tables(*state), state->sums,
                          state->foods);
  EXPECT_EQ(state->foods.irr_deposit_year[1], 5.0f);
  EXPECT_FLOAT_EQ(state->layers.dissolved_inventory[kActive][1], 1752.0f);

  // A zero yield or loss constant gives no interception.
  state->deck.vegetation_productivity = 0.0f;
  state->foods.food_water_conc[1] = 0.004f;
  irrigation_food_year(1, 1, state->deck, state->slots, test::built_tables(*state),
                       test::year_root_weights(*state), state->concentrations, state->layers,
                       state->foods);
  EXPECT_EQ(state->foods.leafy_irr_onsite[1], 0.0f);
}

}  // namespace
}  // namespace kem
