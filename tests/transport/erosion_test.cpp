// Runoff, erosion with the refill of the active layer, and the resuspension source.
#include "transport/erosion.h"

#include <gtest/gtest.h>

#include <memory>

namespace kem {
namespace {

struct ErosionFixture : testing::Test {
  DeckValues deck;
  std::unique_ptr<Layers> layers = std::make_unique<Layers>();
  std::unique_ptr<ReleaseState> release = std::make_unique<ReleaseState>();
  std::unique_ptr<ConcentrationState> conc = std::make_unique<ConcentrationState>();

  void SetUp() override {
    deck.active_layer_soil_mass = 150000.0f;
    set_geometry(0.1f, 0.5f, 2.0f);
    // 100 Bq in each of the twelve inventories.
    for (auto* inv : {&layers->dissolved_inventory, &layers->absorbing_inventory,
                      &layers->solidified_inventory, &layers->metal_inventory}) {
      for (int k = 1; k <= 3; ++k) (*inv)[k][1] = 100.0f;
    }
  }
  void set_geometry(float ha, float h1, float h2) { layers->geometry = {ha, h1, h2, ha + h1 + h2}; }
  void erode(float e, float runoff = 0.0f) {
    erode_and_runoff(1, e, runoff, deck, *layers, *release, *conc);
  }
};

TEST_F(ErosionFixture, NoErosionSendsOnlyRunoffAndOverflowToTheStream) {
  release->pore_water_conc[1] = 2.0f;
  release->site_overflow[1] = 5.0f;
  erode(0.0f, 10.0f);  // runoff takes min(2 x 10, 100) = 20
  EXPECT_FLOAT_EQ(release->stream_input_onsite[1], 25.0f);
  EXPECT_FLOAT_EQ(layers->dissolved_inventory[1][1], 80.0f);
  EXPECT_FLOAT_EQ(layers->absorbing_inventory[1][1], 100.0f);
  EXPECT_EQ(layers->geometry.top_layer_thickness, 0.5f);
  EXPECT_EQ(layers->geometry.bottom_layer_thickness, 2.0f);
  EXPECT_FLOAT_EQ(conc->surface_soil_conc[1], 80.0f / 150000.0f);
}

TEST_F(ErosionFixture, RefillsTheActiveLayerCaseByCase) {
  struct Row {
    int line;
    float ha, h1, h2, e;
    float top_share, bottom_share;  // of each inventory moved up (1 = all)
    float new_h1, new_h2;
    bool top_cleared;
  };
  const Row rows[] = {
      // 0.4 % of the top layer a year.
      {__LINE__, 0.1f, 0.5f, 2.0f, 0.002f, 0.002f / 0.5f, 0.0f, 0.5f - 0.002f, 2.0f, false},
      // A thin top layer goes whole, with the share 0.002 of the bottom layer.
      {__LINE__, 0.1f, 0.001f, 0.5f, 0.002f, 1.0f, (0.002f - 0.001f) / 0.5f, 0.0f,
       0.5f - (0.002f - 0.001f), false},
      // Both layers thinner than the erosion together.
      {__LINE__, 0.1f, 0.001f, 0.0005f, 0.002f, 1.0f, 1.0f, 0.0f, 0.0f, false},
      // No top layer: the bottom layer feeds the active layer.
      {__LINE__, 0.1f, 0.0f, 0.5f, 0.002f, 0.0f, 0.002f / 0.5f, 0.0f, 0.5f - 0.002f, false},
      // No top layer and a bottom layer thinner than the erosion; the top is cleared.
      {__LINE__, 0.1f, 0.0f, 0.001f, 0.002f, 0.0f, 1.0f, 0.0f, 0.0f, true},
      // Nothing below: nothing moves.
      {__LINE__, 0.1f, 0.0f, 0.0f, 0.002f, 0.0f, 0.0f, 0.0f, 0.0f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    layers = std::make_unique<Layers>();
    SetUp();
    set_geometry(r.ha, r.h1, r.h2);
    erode(r.e);
    const LayerGeometry& g = layers->geometry;
    EXPECT_FLOAT_EQ(g.top_layer_thickness, r.new_h1);
    EXPECT_FLOAT_EQ(g.bottom_layer_thickness, r.new_h2);
    EXPECT_FLOAT_EQ(g.total_layer_depth, r.new_h1 + r.new_h2 + r.ha);
    const float top_left = r.top_cleared ? 0.0f : 100.0f * (1.0f - r.top_share);
    EXPECT_FLOAT_EQ(layers->solidified_inventory[2][1], top_left);
    EXPECT_FLOAT_EQ(layers->solidified_inventory[3][1], 100.0f * (1.0f - r.bottom_share));
    // The active layer's solidified waste is not eroded, only refilled.
    EXPECT_FLOAT_EQ(layers->solidified_inventory[1][1],
                    100.0f + 100.0f * r.top_share + 100.0f * r.bottom_share);
  }
}

// Year after year at 2 mm: the top layer (0.5 m) lasts about 250 years, then the bottom
// layer feeds the active layer. The waste forms that erosion does not carry off only move
// up, so their total over the layers stays what it was.
TEST_F(ErosionFixture, TopLayerLastsAboutTwoHundredFiftyYearsThenTheBottomFeeds) {
  set_geometry(0.1f, 0.5f, 2.0f);
  int years = 0;
  while (layers->geometry.top_layer_thickness > 0.0f && years < 1000) {
    erode(0.002f);
    ++years;
    // Up to the rounding of s x I and (1 - s) x I, a few parts in 1E8 a year.
    ASSERT_NEAR(layers->solidified_inventory[1][1] + layers->solidified_inventory[2][1] +
                    layers->solidified_inventory[3][1],
                300.0f, 5.0e-3f);
  }
  EXPECT_GE(years, 249);
  EXPECT_LE(years, 251);
  EXPECT_EQ(layers->metal_inventory[2][1], 0.0f);
  const float bottom = layers->metal_inventory[3][1];
  const float h2 = layers->geometry.bottom_layer_thickness;
  EXPECT_LE(h2, 2.0f);
  EXPECT_GT(h2, 1.99f);
  erode(0.002f);
  EXPECT_FLOAT_EQ(layers->metal_inventory[3][1], bottom * (1.0f - 0.002f / h2));
  EXPECT_FLOAT_EQ(layers->geometry.bottom_layer_thickness, h2 - 0.002f);
  EXPECT_NEAR(layers->metal_inventory[1][1] + layers->metal_inventory[3][1], 300.0f, 5.0e-3f);
}

TEST_F(ErosionFixture, ErodedShareNeverExceedsTheActiveLayer) {
  set_geometry(0.1f, 0.0f, 0.0f);
  erode(0.3f);                                               // three times the active layer's depth
  EXPECT_FLOAT_EQ(release->stream_input_onsite[1], 200.0f);  // dissolved + absorbing, once
  EXPECT_EQ(layers->dissolved_inventory[1][1], 0.0f);
  EXPECT_EQ(layers->absorbing_inventory[1][1], 0.0f);
  EXPECT_EQ(layers->solidified_inventory[1][1], 100.0f);
  // No dissolved activity left: no surface concentration, whatever is still held.
  EXPECT_EQ(conc->surface_soil_conc[1], 0.0f);
}

TEST(ResuspensionSource, SettlingShareIsLimitedToOne) {
  DeckValues deck;
  deck.site_width = 10.0f;
  deck.wind_speed = 2.0f;
  auto release = std::make_unique<ReleaseState>();
  struct Row {
    int line;
    float fall_velocity, expected;
  };
  // C = 1e-6 x 1000 = 1e-3 Bq/m^3; C x W x u x H_b = 0.04 Bq/s.
  const Row rows[] = {
      {__LINE__, 0.01f, 0.04f * (0.01f * 10.0f / (2.0f * 2.0f))},
      {__LINE__, 1.0f, 0.04f},  // share 2.5 limited to 1
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    deck.gravitational_fall_velocity = r.fall_velocity;
    resuspension_source(1, 1000.0f, 1e-6f, deck, *release);
    EXPECT_FLOAT_EQ(release->atmospheric_release_rate[1], r.expected);
  }
}

}  // namespace
}  // namespace kem
