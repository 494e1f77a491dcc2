// The terms of the leaching: the water each layer passes in a year, and the solubility
// limit of a nuclide.
#include "transport/leaching_terms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "transport/transport_tables.h"

namespace kem {
namespace {

// The infiltration shared by thickness over the whole depth, the runoff to the active
// layer alone: 2100 m^3 over 0.15, 1.5 and 4 m of 5.65 m, with 30 m^3 of runoff.
TEST(LayerWater, InfiltrationByThicknessRunoffToTheActiveLayer) {
  struct Row {
    int line;
    LayerGeometry g;  // active, top, bottom, total
    float infiltration, runoff;
    double active, top, bottom;  // m^3
  } rows[] = {
      {__LINE__, {0.15f, 1.5f, 4.0f, 5.65f}, 2100.0f, 30.0f, 85.7522, 557.5221, 1486.7257},
      {__LINE__, {0.15f, 1.5f, 4.0f, 5.65f}, 2100.0f, 0.0f, 55.7522, 557.5221, 1486.7257},
      // No top layer left: its share goes to the others by their thickness.
      {__LINE__, {0.15f, 0.0f, 3.9f, 4.05f}, 2350.0f, 0.0f, 87.0370, 0.0, 2262.9630},
      {__LINE__, {0.15f, 1.5f, 4.0f, 5.65f}, 0.0f, 12.0f, 12.0, 0.0, 0.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const LayerWaterShares w = layer_water_shares(r.g, r.infiltration, r.runoff);
    EXPECT_NEAR(w.active, r.active, 1e-4 * (r.active + 1.0));
    EXPECT_NEAR(w.top, r.top, 1e-4 * (r.top + 1.0));
    EXPECT_NEAR(w.bottom, r.bottom, 1e-4 * (r.bottom + 1.0));
  }
}

// The solubility limit is the pore water's concentration (Bq/m^3) at the solubility: the
// nuclide's specific activity (Bq/mg: decay per second times the atoms in a mg) times the
// solubility (mg/L) times 1000 L/m^3. Radium-226, whose gram is the curie (3.7E10 Bq)
// within 1.5 %, holds 3.66E7 Bq/m^3 at 1 ug/L.
TEST(SolubilityLimit, LimitIsSpecificActivityTimesSolubility) {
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
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    const double per_year = std::log(2.0) / s.half_life;
    const double per_second = per_year / (365.25 * 86400.0);
    const double bq_per_mg = per_second * 6.02214e23 / static_cast<double>(s.mass) / 1000.0;
    const double expected = bq_per_mg * static_cast<double>(s.solubility) * 1000.0;
    const float limit = solubility_limit(static_cast<float>(per_year), s.solubility, s.mass);
    // The model's constants are 6.023E23 and 3.156E7 s per year: within 0.03 %.
    EXPECT_NEAR(limit, expected, expected * 3e-4);
  }
  // A gram of radium per cubic metre: a curie per cubic metre.
  EXPECT_NEAR(solubility_limit(static_cast<float>(std::log(2.0) / 1600.0), 1.0f, 226.0f), 3.7e10,
              3.7e10 * 0.015);
}

}  // namespace
}  // namespace kem
