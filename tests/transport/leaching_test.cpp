// Leaching: the container schedule, the dry year, the concentration options and the
// routing of the downward release through the layers.
#include "transport/leaching.h"

#include <gtest/gtest.h>

#include <memory>

#include "records/errors.h"
#include "transport/transport_tables.h"

namespace kem {
namespace {

TEST(ContainerRelease, FollowsTheDegradationSchedule) {
  struct Row {
    int line, year, start, end;
    float held, expected_held, expected_released;
  };
  const Row rows[] = {
      {__LINE__, 10, 10, 20, 100.0f, 100.0f, 0.0f},  // the start year frees nothing
      {__LINE__, 5, 10, 20, 100.0f, 100.0f, 0.0f},   // before it neither
      {__LINE__, 15, 10, 20, 100.0f, 50.0f, 50.0f},  // half-way: at most half held
      {__LINE__, 15, 10, 20, 30.0f, 30.0f, 0.0f},    // less held than the limit: kept
      {__LINE__, 20, 10, 20, 100.0f, 0.0f, 100.0f},  // end year frees all
      {__LINE__, 25, 10, 20, 40.0f, 0.0f, 40.0f},    // and later years what is left
      {__LINE__, 3, 10, 10, 100.0f, 0.0f, 100.0f},   // equal years: all at once
      {__LINE__, 25, 20, 10, 100.0f, 100.0f, 0.0f},  // ending before it starts: nothing
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    float held = r.held;
    const float released = container_release(r.year, r.start, r.end, 100.0f, held);
    EXPECT_FLOAT_EQ(held, r.expected_held);
    EXPECT_FLOAT_EQ(released, r.expected_released);
  }
}

// One slot on a 100 m^2 site: active layer 0.1 m, top 0.4 m, bottom 0.5 m.
struct LeachFixture : testing::Test {
  DeckValues deck;
  SlotTable slots;
  std::unique_ptr<Layers> layers = std::make_unique<Layers>();
  std::unique_ptr<ReleaseState> release = std::make_unique<ReleaseState>();
  std::unique_ptr<TransportState> transport = std::make_unique<TransportState>();
  LeachingWater water;

  void SetUp() override {
    layers = std::make_unique<Layers>();
    release = std::make_unique<ReleaseState>();
    deck = DeckValues{};
    deck.leaching_option = 1;
    deck.contaminated_area = 100.0f;
    deck.soil_bulk_density = 1.5f;
    deck.bottom_layer_density = 2.0f;
    slots.nuclide_count = 1;
    slots.slot_count = 1;
    slots.kd[1][2] = 2.0f;
    slots.decay_constant[1] = 0.01f;
    slots.mass_number[1] = 90.0f;
    geometry(0.1f, 0.4f, 0.5f);
    water = {10.0f, 0.0f, 0.5f, 0.5f, 0.0f, {}};
  }
  void geometry(float ha, float h1, float h2) { layers->geometry = {ha, h1, h2, ha + h1 + h2}; }
  // As the yearly step does: the layers' water of the geometry, the run's tables.
  void leach(int year = 1) {
    const LeachingWater w =
        leaching_water(water.aquifer_water_volume, water.overflow_volume, water.waste_infiltration,
                       water.hydraulic_conductivity, water.runoff_volume, deck, layers->geometry);
    build_transport_tables(deck, slots, *transport);
    leach_nuclide(1, w, year, 0, 0, deck, slots, *transport, *layers, *release);
  }
};

TEST_F(LeachFixture, DryYearReleasesNothingAndKeepsThePoreWater) {
  layers->solidified_inventory[2][1] = 100.0f;
  layers->metal_inventory[3][1] = 50.0f;
  layers->dissolved_inventory[1][1] = 7.0f;
  release->pore_water_conc[1] = 3.0f;
  release->leached_to_aquifer[1] = 9.0f;
  release->site_overflow[1] = 9.0f;
  deck.solidified_release_fraction = 0.1f;
  deck.metal_release_fraction = 0.1f;
  deck.leaching_option = 7;  // never checked without water
  water = {10.0f, 5.0f, 0.0f, 0.5f, 0.0f, {}};
  leach();
  EXPECT_EQ(release->leached_to_aquifer[1], 0.0f);
  EXPECT_EQ(release->site_overflow[1], 0.0f);
  EXPECT_EQ(release->pore_water_conc[1], 3.0f);
  EXPECT_EQ(layers->solidified_inventory[2][1], 100.0f);
  EXPECT_EQ(layers->metal_inventory[3][1], 50.0f);
  EXPECT_EQ(layers->dissolved_inventory[1][1], 7.0f);
}

TEST_F(LeachFixture, InvalidOptionStopsOnceThereIsWater) {
  deck.leaching_option = 4;
  try {
    leach();
    FAIL() << "no stop";
  } catch (const FatalStop& stop) {
    EXPECT_STREQ(stop.what(), " *** ERROR ***  INVALID LEACHING PARAMETER");
  }
}

TEST_F(LeachFixture, ConductivityAndSolubilityScaleTheConcentration) {
  // Active layer only, so the pool is the absorbing activity all freed (start = end).
  geometry(0.1f, 0.0f, 0.0f);
  // Effective volume 2 x 1.5 x 0.1 x 100 + 0.1 x 100 x 0.1 / 0.1 = 30 + W.
  struct Row {
    int line, option;
    float q, ks, solubility, expected;
  };
  const float v_inf_1 = 100.0f * 0.1f;  // W_1 = V_inf with the whole column active
  const float sorbed_1 = 100.0f / (30.0f + v_inf_1);
  const float v_inf_5 = 100.0f * 0.5f;
  const float sorbed_5 = 100.0f / (30.0f + v_inf_5);
  // limit = 0.01/yr x 1e-13 mg/L x 6.023e23 / (90 x 3.156e7 s/yr), about 0.21 Bq/m^3
  const float limit = 0.2120476f;
  const Row rows[] = {
      {__LINE__, 1, 0.1f, 0.5f, 0.0f, 0.1f * sorbed_1 / 0.5f},  // one fifth
      {__LINE__, 1, 0.5f, 0.5f, 0.0f, sorbed_5},                // q = K_s: not scaled
      {__LINE__, 1, 0.5f, 0.25f, 0.0f, sorbed_5},               // q > K_s: not scaled
      {__LINE__, 2, 0.5f, 0.5f, 1e-13f, limit},                 // the limit bites
      {__LINE__, 2, 0.5f, 0.5f, 0.0f, sorbed_5},                // solubility 0: no limit
      {__LINE__, 2, 0.5f, 0.5f, 1.0f, sorbed_5},                // limit above c
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    SetUp();
    geometry(0.1f, 0.0f, 0.0f);
    deck.leaching_option = r.option;
    slots.solubility[1] = r.solubility;
    layers->absorbing_inventory[1][1] = 100.0f;
    layers->initial_absorbing_inventory[1][1] = 100.0f;
    water = {0.0f, 0.0f, r.q, r.ks, 0.0f, {}};
    leach();
    EXPECT_FLOAT_EQ(release->pore_water_conc[1], r.expected);
    // With no water leaving, everything stays dissolved in the active layer.
    EXPECT_FLOAT_EQ(layers->dissolved_inventory[1][1], 100.0f);
    EXPECT_EQ(layers->absorbing_inventory[1][1], 0.0f);
  }
}

TEST_F(LeachFixture, DownwardReleaseIsRoutedToTheNextLayerThatExists) {
  struct Row {
    int line;
    float h1, h2;
    float expected_leached;
  };
  // Option 3 without sorption: c = P / W. One layer holds a dissolved 100 Bq with
  // f_a = 1; the water V_aq = 10 m^3 takes c x 10 down.
  const Row rows[] = {
      {__LINE__, 0.0f, 0.0f, 100.0f},  // active only: all of it leaves (c x 10 >= 100)
      {__LINE__, 0.4f, 0.0f, -1.0f},   // into the top layer, whose release leaves
      {__LINE__, 0.0f, 0.5f, -1.0f},   // into the bottom layer, whose release leaves
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    SetUp();
    deck.leaching_option = 3;
    deck.absorbing_release_fraction = 1.0f;
    geometry(0.1f, r.h1, r.h2);
    layers->dissolved_inventory[1][1] = 100.0f;
    water = {10.0f, 0.0f, 0.1f, 0.5f, 0.0f, {}};  // V_inf = 10 m^3
    leach();
    const float total = layers->dissolved_inventory[1][1] + layers->dissolved_inventory[2][1] +
                        layers->dissolved_inventory[3][1] + release->leached_to_aquifer[1];
    EXPECT_FLOAT_EQ(total, 100.0f);  // nothing lost on the way
    if (r.expected_leached >= 0.0f) {
      EXPECT_FLOAT_EQ(release->leached_to_aquifer[1], r.expected_leached);
    } else {
      // The lower layer received the active layer's release in the same year.
      const float w_1 = 0.1f * 10.0f / layers->geometry.total_layer_depth;
      const float down_1 = std::min(10.0f * (100.0f / w_1), 100.0f);
      const int lower = r.h1 > 0.0f ? 2 : 3;
      const float h = r.h1 > 0.0f ? r.h1 : r.h2;
      const float w = h * 10.0f / layers->geometry.total_layer_depth;
      const float c = down_1 / w;
      EXPECT_FLOAT_EQ(release->leached_to_aquifer[1], std::min(10.0f * c, down_1));
      EXPECT_EQ(layers->dissolved_inventory[lower == 2 ? 3 : 2][1], 0.0f);
    }
  }
}

TEST_F(LeachFixture, OverflowTakesOnlyWhatTheDownwardReleaseLeft) {
  // Option 3, f_a = 1, each layer's pool 100 Bq; V_aq and V_ov each take more than all.
  deck.leaching_option = 3;
  deck.absorbing_release_fraction = 1.0f;
  for (int k = 1; k <= 3; ++k) layers->dissolved_inventory[k][1] = 100.0f;
  water = {1000.0f, 1000.0f, 0.1f, 0.5f, 0.0f, {}};
  leach();
  // Active: all goes down into the top pool, no overflow left.
  EXPECT_EQ(release->site_overflow[1], 0.0f);
  // Top: its 200 Bq all go down; bottom: overflow first takes everything up into the
  // top layer, so nothing is left to leave the bottom.
  EXPECT_EQ(release->leached_to_aquifer[1], 0.0f);
  EXPECT_FLOAT_EQ(layers->dissolved_inventory[2][1], 300.0f);
  EXPECT_EQ(layers->dissolved_inventory[3][1], 0.0f);
  EXPECT_EQ(layers->dissolved_inventory[1][1], 0.0f);
}

TEST_F(LeachFixture, WasteFormsReleaseIntoEveryLayer) {
  deck.leaching_option = 3;
  deck.absorbing_release_fraction = 0.0f;
  deck.solidified_release_fraction = 0.1f;
  deck.metal_release_fraction = 0.2f;
  for (int k = 1; k <= 3; ++k) {
    layers->solidified_inventory[k][1] = 100.0f;
    layers->metal_inventory[k][1] = 100.0f;
  }
  water = {0.0f, 0.0f, 0.1f, 0.5f, 0.0f, {}};  // water passes, none leaves
  leach();
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(layers->solidified_inventory[k][1], 90.0f);
    EXPECT_FLOAT_EQ(layers->metal_inventory[k][1], 80.0f);
    EXPECT_FLOAT_EQ(layers->dissolved_inventory[k][1], 30.0f);
  }
}

}  // namespace
}  // namespace kem
