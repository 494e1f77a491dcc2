// The kept terms of the leaching against the direct formulas, over sequences that repeat
// the arguments, change each one (the geometry as erosion changes it, the water of a new
// year) and change back: a stale term would keep the value of the previous arguments.
#include "transport/leaching_terms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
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

// The solubility limit is the pore water's concentration (Bq/m^3) at the solubility: the
// nuclide's specific activity (Bq/mg: decay per second times the atoms in a mg) times the
// solubility (mg/L) times 1000 L/m^3. Radium-226, whose gram is the curie (3.7E10 Bq)
// within 1.5 %, holds 3.66E7 Bq/m^3 at 1 ug/L. Successive calls with other values (the
// slots of a run) each get their own limit.
TEST(KeptSolubilityLimit, LimitIsSpecificActivityTimesSolubility) {
  struct Step {
    int line;
    double half_life;  // yr
    float solubility;  // mg/L
    float mass;        // mass number
  };
  const Step steps[] = {
      {__LINE__, 1600.0, 1.0e-3f, 226.0f}, {__LINE__, 1600.0, 1.0e-3f, 226.0f},
      {__LINE__, 4.468e9, 0.5f, 238.0f},   {__LINE__, 4.468e9, 0.01f, 238.0f},
      {__LINE__, 2.111e5, 0.01f, 99.0f},   {__LINE__, 1600.0, 1.0e-3f, 226.0f},
  };
  KeptSolubilityLimit kept;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    const double per_year = std::log(2.0) / s.half_life;
    const double per_second = per_year / (365.25 * 86400.0);
    const double bq_per_mg = per_second * 6.02214e23 / static_cast<double>(s.mass) / 1000.0;
    const double expected = bq_per_mg * static_cast<double>(s.solubility) * 1000.0;
    const float limit = kept.value(static_cast<float>(per_year), s.solubility, s.mass);
    // The model's constants are 6.023E23 and 3.156E7 s per year: within 0.03 %.
    EXPECT_NEAR(limit, expected, expected * 3e-4);
  }
  // A gram of radium per cubic metre: a curie per cubic metre.
  EXPECT_NEAR(kept.value(static_cast<float>(std::log(2.0) / 1600.0), 1.0f, 226.0f), 3.7e10,
              3.7e10 * 0.015);
}

}  // namespace
}  // namespace kem
