// The kept terms of the leaching against the direct formulas, over sequences that repeat
// the arguments, change each one (the geometry as erosion changes it, the water of a new
// year) and change back: a stale term would keep the value of the previous arguments.
#include "transport/leaching_terms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace kem {
namespace {

std::uint32_t bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

TEST(KeptLayerWater, SharesAreTheDirectFormulasForTheGeometryAndWaterOfEachCall) {
  struct Step {
    int line;
    LayerGeometry g;  // active, top, bottom, total
    float infiltration;
    float runoff;
  };
  const Step steps[] = {
      {__LINE__, {0.15f, 1.5f, 4.0f, 5.65f}, 2100.0f, 30.0f},
      {__LINE__, {0.15f, 1.5f, 4.0f, 5.65f}, 2100.0f, 30.0f},
      // One year's erosion off the top layer, and the total with it.
      {__LINE__, {0.15f, 1.4999788f, 4.0f, 5.6499788f}, 2100.0f, 30.0f},
      {__LINE__, {0.15f, 1.4999788f, 4.0f, 5.6499788f}, 2350.0f, 30.0f},
      {__LINE__, {0.15f, 1.4999788f, 4.0f, 5.6499788f}, 2350.0f, 0.0f},
      {__LINE__, {0.15f, 0.0f, 3.9f, 4.05f}, 2350.0f, 0.0f},
      {__LINE__, {0.15f, 0.0f, 3.8f, 4.05f}, 2350.0f, 0.0f},  // the bottom alone changes
      {__LINE__, {0.1f, 0.0f, 3.8f, 4.05f}, 2350.0f, 0.0f},   // the active depth alone
      {__LINE__, {0.15f, 1.5f, 4.0f, 5.65f}, 2100.0f, 30.0f},
      {__LINE__, {0.15f, 1.5f, 4.0f, 5.65f}, 0.0f, -0.0f},
  };
  KeptLayerWater kept;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    const KeptLayerWater& w = kept.shares(s.g, s.infiltration, s.runoff);
    const float h = s.g.total_layer_depth;
    EXPECT_EQ(bits(w.active), bits(s.g.active_soil_depth * s.infiltration / h + s.runoff));
    EXPECT_EQ(bits(w.top), bits(s.g.top_layer_thickness * s.infiltration / h));
    EXPECT_EQ(bits(w.bottom), bits(s.g.bottom_layer_thickness * s.infiltration / h));
  }
}

TEST(KeptSolubilityLimit, LimitIsTheDirectFormulaForTheSlotValuesOfEachCall) {
  struct Step {
    int line;
    float lambda;
    float solubility;
    float mass;
  };
  const Step steps[] = {
      {__LINE__, 4.33e-4f, 0.5f, 226.0f}, {__LINE__, 4.33e-4f, 0.5f, 226.0f},
      {__LINE__, 2.8e-5f, 0.5f, 226.0f},  {__LINE__, 2.8e-5f, 0.01f, 226.0f},
      {__LINE__, 2.8e-5f, 0.01f, 230.0f}, {__LINE__, 4.33e-4f, 0.5f, 226.0f},
  };
  KeptSolubilityLimit kept;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    EXPECT_EQ(bits(kept.value(s.lambda, s.solubility, s.mass)),
              bits(s.lambda * s.solubility * 6.023e20f / (s.mass * 3.156e7f)));
  }
}

}  // namespace
}  // namespace kem
