// Water for food and drinking, intakes, shielding, external exposure and the root zone.
#include <gtest/gtest.h>

#include "exposure/exposure_fixture.h"
#include "exposure/exposure_inputs.h"
#include "exposure/external_exposure.h"
#include "exposure/intakes.h"
#include "exposure/root_zone.h"
#include "transport/depth_weight.h"

namespace kem {
namespace {

using test::make_exposure_state;

TEST(DepthWeightTest, IntegralOfRootDensityProfile) {
  struct Row {
    int line;
    float a, b, lambda;
    double expected;
  } rows[] = {
      {__LINE__, 0.0f, 1.0f, 1.0f, 0.26424112},  // 1 - 2/e
      {__LINE__, 1.0f, 2.0f, 1.0f, 0.32975303}, {__LINE__, 0.0f, 0.5f, 2.0f, 0.06606028},
      {__LINE__, 1.0f, 1.0f, 1.0f, 0.0},  // empty range
      {__LINE__, 2.0f, 1.0f, 1.0f, 0.0},  // inverted range
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_NEAR(depth_weight_integral(row.a, row.b, row.lambda), row.expected, 1e-6);
  }
}

// The root zone's concentration: the layers' dissolved activities weighted by thickness
// times the root density integral over the layer, over the weight sum and the active
// layer's soil mass (75000 kg). The weights, worked by hand from W(a, b) = (1 + a/r)
// e^(-a/r) - (1 + b/r) e^(-b/r): for 0.5, 1, 1 m and r = 1 m, 0.0902040, 0.3519706,
// 0.2705279; for 0.15 and 2 m with r = 0.5 m, 0.0369363 and 0.8911503.
TEST(RootZoneTest, ConcentrationOfTheWeightedLayers) {
  struct Row {
    int line;
    float h1, h2, h3;  // m
    float d1, d2, d3;  // Bq dissolved
    float root_depth;  // m
    double expected;   // Bq/kg
  } rows[] = {
      {__LINE__, 0.5f, 1.0f, 1.0f, 10.0f, 20.0f, 40.0f, 1.0f, 3.65718681e-4},
      // An active layer without activity: the layers below still feed the roots.
      {__LINE__, 0.5f, 1.0f, 1.0f, 0.0f, 20.0f, 40.0f, 1.0f, 3.56710897e-4},
      {__LINE__, 0.15f, 2.0f, 0.0f, 0.0f, 900.0f, 0.0f, 0.5f, 1.19628125e-2},
      // Only the active layer: its own concentration, whatever the weights.
      {__LINE__, 0.15f, 0.0f, 0.0f, 300.0f, 0.0f, 0.0f, 0.5f, 4.0e-3},
      // A trace in the active layer stays a trace.
      {__LINE__, 0.5f, 1.0f, 1.0f, 1.0e-25f, 0.0f, 0.0f, 1.0f, 9.0077834e-32},
      {__LINE__, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    auto state = make_exposure_state(1, false);
    Layers& layers = state->layers;
    layers.geometry.active_soil_depth = row.h1;
    layers.geometry.top_layer_thickness = row.h2;
    layers.geometry.bottom_layer_thickness = row.h3;
    layers.dissolved_inventory[kActive][1] = row.d1;
    layers.dissolved_inventory[kTop][1] = row.d2;
    layers.dissolved_inventory[kBottom][1] = row.d3;
    const LayerWeights weights = root_zone_weights(layers.geometry, row.root_depth);
    const float c = root_zone_concentration(1, 75000.0f, layers, weights);
    EXPECT_NEAR(c, row.expected, row.expected * 2e-6);
  }
}

// Without any layer thickness the weights vanish and nothing is taken up (no division).
TEST(RootZoneTest, NoWeightNoUptake) {
  auto state = make_exposure_state(1, false);
  Layers& layers = state->layers;
  layers.geometry = {};
  layers.dissolved_inventory[kActive][1] = 5.0f;
  EXPECT_EQ(root_zone_concentration(1, 75000.0f, layers, root_zone_weights(layers.geometry, 1.0f)),
            0.0f);
}

TEST(WaterMixTest, IrrigationAndDrinkingWaterWithLocalRatios) {
  auto state = make_exposure_state(1, false);
  DeckValues& deck = state->deck;
  deck.irrigation_from_well = 0.25f;
  deck.irrigation_from_stream = 0.75f;
  deck.drinking_from_well = 1.0f;
  deck.drinking_from_stream = 0.0f;
  FoodState& foods = state->foods;
  // onsite well 400, stream 40, local well 100, local stream 20 Bq/m^3
  const WaterConcs water{400.0f, 40.0f, 100.0f, 20.0f};
  set_irrigation_water(1, water, deck, foods);
  EXPECT_FLOAT_EQ(foods.food_water_conc[1], 0.13f);  // (100 + 30) x 0.001 Bq/L
  EXPECT_FLOAT_EQ(foods.local_water_ratio, 0.04f / 0.13f);
  set_drinking_water(1, water, deck, foods);
  EXPECT_FLOAT_EQ(foods.food_water_conc[1], 0.4f);
  EXPECT_FLOAT_EQ(foods.local_water_ratio, 0.25f);
  // Clean onsite water: no ratio, whatever the local water holds.
  set_drinking_water(1, {0.0f, 40.0f, 100.0f, 20.0f}, deck, foods);
  EXPECT_EQ(foods.food_water_conc[1], 0.0f);
  EXPECT_EQ(foods.local_water_ratio, 0.0f);
}

// One onsite resident eats 100 kg of leafy vegetables at 1E12 pBq/kg (100 Bq) and 10 kg of
// soil at 2 Bq/kg, and drinks 500 L at 0.01 Bq/L (5 Bq); fish bring 0.5 Bq.
class OnsiteIntakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = make_exposure_state(1, false);
    DeckValues& d = state->deck;
    d.leafy_vegetable_intake = 100.0f;
    d.soil_intake = 10.0f;
    d.drinking_water_intake = 500.0f;
    d.fish_intake = 10.0f;
    d.residence_start_year = 3;
    state->slots.water_fish_transfer[1] = 5.0f;
    state->foods.leafy_air_onsite[1] = 1.0e12f;
    state->foods.food_water_conc[1] = 0.01f;
    state->concentrations.onsite_stream_conc[1] = 10.0f;  // 5 x 10 x 10 x 0.001 = 0.5 Bq
    state->concentrations.surface_soil_conc[1] = 2.0f;
  }
  std::unique_ptr<ModelState> state;
};

TEST_F(OnsiteIntakeTest, FoodAndSoilNeverTakeMoreThanTheActiveLayerHolds) {
  struct Row {
    int line;
    int year;
    float dissolved;  // Bq in the active layer
    float ingestion;  // Bq/yr
    float left;       // Bq left in the active layer
  } rows[] = {
      {__LINE__, 4, 1000.0f, 5.5f + 120.0f, 880.0f},
      {__LINE__, 3, 1000.0f, 5.5f + 100.0f, 900.0f},  // no soil up to the residence year
      {__LINE__, 4, 30.0f, 5.5f + 30.0f, 0.0f},       // limited to what the layer holds
      {__LINE__, 4, 0.0f, 5.5f, 0.0f},                // only water and fish remain
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    SetUp();
    state->layers.dissolved_inventory[kActive][1] = row.dissolved;
    yearly_intakes(1, row.year, state->deck, state->slots, state->foods, state->concentrations,
                   state->layers, state->intakes);
    EXPECT_FLOAT_EQ(state->intakes.onsite_ingestion_intake[1], row.ingestion);
    EXPECT_FLOAT_EQ(state->layers.dissolved_inventory[kActive][1], row.left);
    EXPECT_FLOAT_EQ(state->concentrations.surface_soil_conc[1], row.left / 75000.0f);
  }
}

TEST_F(OnsiteIntakeTest, AverageIntakesUseTheMeans) {
  state->layers.dissolved_inventory[kActive][1] = 1000.0f;
  state->sums.surface_soil_conc_sum[1] = 3.0f;    // averaged: soil counted in any year
  state->sums.onsite_stream_conc_sum[1] = 20.0f;  // fish 1 Bq
  state->sums.onsite_air_conc_sum[1] = 0.5f;
  state->deck.residence_start_year = 100;
  state->concentrations.surface_soil_conc[1] = 0.25f;
  average_intakes(1, state->deck, state->slots, state->foods, state->sums, state->layers,
                  state->intakes);
  EXPECT_FLOAT_EQ(state->intakes.onsite_ingestion_intake[1], 130.0f + 5.0f + 1.0f);
  // A summary takes nothing from the site.
  EXPECT_EQ(state->layers.dissolved_inventory[kActive][1], 1000.0f);
  EXPECT_EQ(state->concentrations.surface_soil_conc[1], 0.25f);

  // What the summary counts is still bounded by what the active layer holds.
  state->layers.dissolved_inventory[kActive][1] = 40.0f;
  average_intakes(1, state->deck, state->slots, state->foods, state->sums, state->layers,
                  state->intakes);
  EXPECT_FLOAT_EQ(state->intakes.onsite_ingestion_intake[1], 40.0f + 5.0f + 1.0f);
  EXPECT_EQ(state->layers.dissolved_inventory[kActive][1], 40.0f);
  EXPECT_FLOAT_EQ(state->intakes.onsite_inhalation_intake[1],
                  0.5f * 8000.0f * state->deck.inhalation_occupancy_factor * 0.6f);
}

// A local member: vegetables, milk, beef (the onsite beef), fish, deposited soil and
// drinking water in the local ratio.
TEST(LocalIntakeTest, HandWorked) {
  auto state = make_exposure_state(1, true);
  DeckValues& d = state->deck;
  d.leafy_vegetable_intake = 100.0f;
  d.produce_intake = 200.0f;
  d.cow_milk_intake = 300.0f;
  d.meat_intake = 50.0f;
  d.soil_intake = 10.0f;
  d.drinking_water_intake = 500.0f;
  d.fish_intake = 10.0f;
  FoodState& f = state->foods;
  f.leafy_irr_local[1] = 1.0e12f;     // 100 Bq
  f.produce_air_local[1] = 0.5e12f;   // 100 Bq
  f.cow_milk_irr_local[1] = 1.0e11f;  // 30 Bq
  f.beef_air_onsite[1] = 2.0e11f;     // 10 Bq
  f.food_water_conc[1] = 0.01f;
  f.local_water_ratio = 0.2f;  // 1 Bq
  state->slots.water_fish_transfer[1] = 5.0f;
  state->concentrations.local_stream_conc[1] = 4.0f;  // 0.2 Bq
  state->intakes.local_soil_conc[1] = 0.3f;           // 3 Bq
  state->concentrations.local_air_conc[1] = 0.5f;
  state->concentrations.local_air_conc[2] = 0.5f;
  for (int n : {1, 2})
    yearly_intakes(n, 1, d, state->slots, f, state->concentrations, state->layers, state->intakes);
  EXPECT_FLOAT_EQ(state->intakes.local_ingestion_intake[1],
                  1.0f + 30.0f + 3.0f + 0.2f + 200.0f + 10.0f);
  EXPECT_FLOAT_EQ(state->intakes.local_inhalation_intake[1],
                  0.5f * 8000.0f * d.inhalation_occupancy_factor * 0.6f);
  // Radon is counted as the concentration breathed outdoors.
  EXPECT_FLOAT_EQ(state->intakes.local_inhalation_intake[2], 0.5f * 0.6f);

  // The averaged form takes the local soil from the two mean deposits over the surface
  // density: (3E15 + 4.5E15) x 10 / 750 x 1E-12 = 100 Bq.
  f.air_deposit_year[1] = 3.0e15f;
  f.irr_deposit_year[1] = 4.5e15f;
  state->sums.local_stream_conc_sum[1] = 4.0f;
  average_intakes(1, d, state->slots, f, state->sums, state->layers, state->intakes);
  EXPECT_FLOAT_EQ(state->intakes.local_ingestion_intake[1],
                  1.0f + 30.0f + 100.0f + 0.2f + 200.0f + 10.0f);
}

TEST(BasementShieldingTest, FactorFromTheExposureCoefficients) {
  struct Row {
    int line;
    float shallow, deep;
    int year;
    double factor;
  } rows[] = {
      {__LINE__, 0.3f, 1.0f, 2, 0.48462270},  // mu = -ln(0.7) / 0.15 = 2.3778 per m
      {__LINE__, 1.0f, 1.0f, 2, 0.0},         // shallow not below deep
      {__LINE__, 1.2f, 1.0f, 2, 0.0},
      {__LINE__, 0.999f, 1.0f, 2, 0.0},  // thick attenuation, limited at zero
      {__LINE__, 0.3f, 1.0f, 1, 0.0},    // up to the residence year none is formed
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    auto state = make_exposure_state(1, false);
    state->deck.residence_start_year = 1;
    state->slots.shallow_exposure_coefficient[1] = row.shallow;
    state->slots.deep_exposure_coefficient[1] = row.deep;
    basement_shielding_and_scaling(1, row.year, state->deck, state->slots,
                                   test::built_tables(*state), state->concentrations,
                                   state->intakes);
    EXPECT_NEAR(state->intakes.basement_shielding_factor[1], row.factor, 1e-6);
  }
}

// The floor concentration is weighted by the time indoors, then by the product of crack
// length and shielding (formed first; the other grouping rounds differently here).
TEST(BasementShieldingTest, ScalingOrder) {
  auto state = make_exposure_state(1, true);
  state->deck.indoor_fraction = 0.7f;
  state->deck.crack_length = 2.7f;
  state->slots.shallow_exposure_coefficient[1] = 0.3f;
  state->slots.deep_exposure_coefficient[1] = 1.0f;
  state->concentrations.basement_conc[1] = 1.7f;
  state->concentrations.basement_conc[2] = 1.7f;  // radon slot
  state->concentrations.basement_conc[7] = 1.7f;  // radon total slot
  for (int n : {1, 2, 7})
    basement_shielding_and_scaling(n, 1, state->deck, state->slots, test::built_tables(*state),
                                   state->concentrations, state->intakes);
  const float shielding = state->intakes.basement_shielding_factor[1];
  const float indoors = 1.7f * 0.7f;
  ASSERT_NE(indoors * (2.7f * shielding), indoors * 2.7f * shielding);
  EXPECT_EQ(state->concentrations.basement_conc[1], indoors * (2.7f * shielding));
  EXPECT_EQ(state->concentrations.basement_conc[2], indoors);
  EXPECT_EQ(state->concentrations.basement_conc[7], indoors);
  EXPECT_EQ(state->intakes.basement_shielding_factor[2], 0.0f);
}

// 100, 200 and 400 Bq in the active, top and bottom layers; two residents on 100 m^2.
class ExternalExposureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = make_exposure_state(1, false);
    state->deck.residence_start_year = 1;
    state->slots.shallow_exposure_coefficient[1] = 0.3f;
    state->slots.deep_exposure_coefficient[1] = 1.0f;
    Layers& l = state->layers;
    l.dissolved_inventory[kActive][1] = 40.0f;
    l.metal_inventory[kActive][1] = 60.0f;
    l.solidified_inventory[kTop][1] = 200.0f;
    l.absorbing_inventory[kBottom][1] = 400.0f;
  }
  float exposure(int year) {
    const LayerGeometry& g = state->layers.geometry;
    compute_external_exposure(
        1, year, state->deck, state->slots, test::built_tables(*state),
        floor_shares(state->deck.basement_depth, g.active_soil_depth, g.top_layer_thickness),
        state->layers, state->intakes);
    return state->intakes.external_exposure[1];
  }
  std::unique_ptr<ModelState> state;
};

TEST_F(ExternalExposureTest, SoilLayersBasementAndResidence) {
  struct Row {
    int line;
    int year;
    float basement_depth;
    float shielding;
    double exposure;
  } rows[] = {
      {__LINE__, 2, 0.0f, 0.0f, 8.1840603},
      {__LINE__, 1, 0.0f, 0.0f, 0.0},  // not before the residence starts
      // floor 2.2 m down, in the bottom layer: 0.4 x 2 x 0.48462 x 2.63636
      {__LINE__, 2, 2.2f, 0.48462270f, 9.2061736},
      // below all layers: the bottom layer counts for the whole depth under the top
      {__LINE__, 2, 5.0f, 0.48462270f, 9.5022340},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    state->deck.basement_depth = row.basement_depth;
    state->intakes.basement_shielding_factor[1] = row.shielding;
    EXPECT_NEAR(exposure(row.year), row.exposure, row.exposure * 1e-6);
  }
}

// Shallow not below deep: only the unscaled first term (active layer and local deposit).
TEST_F(ExternalExposureTest, NoAttenuationKeepsTheFirstTerm) {
  state->slots.shallow_exposure_coefficient[1] = 1.0f;
  state->slots.deep_exposure_coefficient[1] = 0.5f;
  state->intakes.local_soil_conc[1] = 0.001f;
  // 100 x 2 / 100 / 0.5 x 1 + 0.001 x 10 x 1.5 x 1000
  EXPECT_FLOAT_EQ(exposure(2), 19.0f);
  // Without a top layer nor a bottom layer only the active layer is attenuated.
  state->slots.shallow_exposure_coefficient[1] = 0.3f;
  state->slots.deep_exposure_coefficient[1] = 1.0f;
  state->intakes.local_soil_conc[1] = 0.0f;
  state->layers.geometry = {0.5f, 0.0f, 0.0f, 0.5f};
  EXPECT_FLOAT_EQ(exposure(2), 0.6f * (100.0f * 2.0f / 100.0f / 0.5f * 0.3f) / 0.3f);
}

}  // namespace
}  // namespace kem
