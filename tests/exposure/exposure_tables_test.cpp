// The terms of the food chains formed once a run: the decay of a plant over its exposure
// period and hold-up time, and of the animal products over their times; the soil's
// attenuation from the exposure coefficients.
#include "exposure/exposure_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kem {
namespace {

TEST(FoodChainTerms, DecayOverTheFixedTimes) {
  const float ln2 = 0.6931472f;
  struct Row {
    int line;
    float decay_constant;  // 1/yr
    float weathering;      // 1/h
    float exposure_period, holdup_time, yield;
    double retained, holdup, divisor;
  } rows[] = {
      // A stable nuclide: only weathering removes it; no decay during hold-up.
      {__LINE__, 0.0f, 0.001f, 1000.0f, 48.0f, 2.0f, 1.0 - std::exp(-1.0), 1.0, 0.002},
      // A half-life of one hour: half is left after an hour's hold-up.
      {__LINE__, 8760.0f * ln2, 0.0f, 1.0f, 1.0f, 0.5f, 0.5, 0.5, 0.5 * 0.6931472},
      // Ten half-lives of exposure: nearly all of it retained at equilibrium.
      {__LINE__, 8760.0f * ln2, 0.0f, 10.0f, 0.0f, 1.0f, 1.0 - 1.0 / 1024.0, 1.0, 0.6931472},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const PlantTerms p =
        plant_terms(r.decay_constant, r.weathering, r.exposure_period, r.holdup_time, r.yield);
    EXPECT_NEAR(p.retained, r.retained, 1e-6);
    EXPECT_NEAR(p.holdup, r.holdup, 1e-6);
    EXPECT_NEAR(p.divisor, r.divisor, r.divisor * 1e-6);
  }
  // Milk a day after feeding, beef twenty days after slaughter, for a half-life of a day.
  const AnimalTerms a = animal_terms(365.0f * ln2, 24.0f, 480.0f);
  EXPECT_NEAR(a.milk, 0.5, 1e-6);
  EXPECT_NEAR(a.beef, std::pow(0.5, 20.0), 1e-9);
}

TEST(ExposureTables, AttenuationOnlyWhereTheShallowCoefficientIsBelowTheDeep) {
  DeckValues deck;
  SlotTable slots;
  slots.nuclide_count = 3;
  slots.slot_count = 3;
  slots.shallow_exposure_coefficient[1] = 0.3f;  // mu = -ln(0.7) / 0.15 = 2.3778 per m
  slots.deep_exposure_coefficient[1] = 1.0f;
  slots.shallow_exposure_coefficient[2] = 1.0f;
  slots.deep_exposure_coefficient[2] = 1.0f;
  slots.shallow_exposure_coefficient[3] = 0.0f;
  slots.deep_exposure_coefficient[3] = 0.0f;
  ExposureTables tables;
  build_exposure_tables(deck, slots, tables);
  EXPECT_NEAR(tables.soil_attenuation[1], 2.3778, 1e-4);
  EXPECT_EQ(tables.soil_attenuation[2], 0.0f);
  EXPECT_EQ(tables.soil_attenuation[3], 0.0f);
}

// The food-chain model of every slot, chosen once from its name: the last slot of the
// table included, and a name's model never carried over to the slots after it.
TEST(ExposureTables, FoodModelOfEverySlotByItsName) {
  struct Row {
    int line;
    std::string_view name;
    FoodModel expected;
  } rows[] = {
      {__LINE__, "C-14    ", FoodModel::carbon14}, {__LINE__, "SR-90   ", FoodModel::general},
      {__LINE__, "H-3     ", FoodModel::tritium},  {__LINE__, "H-3    X", FoodModel::general},
      {__LINE__, "C-14    ", FoodModel::carbon14},
  };
  DeckValues deck;
  SlotTable slots;
  slots.nuclide_count = 5;
  slots.slot_count = 5;
  for (int n = 1; n <= 5; ++n) slots.nuclide_name[n].assign(rows[n - 1].name);
  ExposureTables tables;
  build_exposure_tables(deck, slots, tables);
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(rows[n - 1].line);
    EXPECT_EQ(tables.food_model[n], rows[n - 1].expected);
  }
}

}  // namespace
}  // namespace kem
