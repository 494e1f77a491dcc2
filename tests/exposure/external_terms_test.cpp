// The kept terms of the external exposure against the direct formulas, over sequences that
// repeat the arguments, change each one (the geometry as erosion changes it, another
// slot's coefficients) and change back: a stale term would keep the previous value.
#include "exposure/external_terms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace kem {
namespace {

std::uint32_t bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

TEST(KeptSoilAttenuation, IsTheDirectFormulaForTheCoefficientsOfEachCall) {
  struct Step {
    int line;
    float a;
    float b;
  };
  const Step steps[] = {
      {__LINE__, 3.6f, 5.6f},       {__LINE__, 3.6f, 5.6f}, {__LINE__, 2.0e-3f, 5.6f},
      {__LINE__, 2.0e-3f, 2.5e-3f}, {__LINE__, 3.6f, 5.6f}, {__LINE__, 0.0f, 5.6f},
  };
  KeptSoilAttenuation kept;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    EXPECT_EQ(bits(kept.value(s.a, s.b)), bits(-std::log(1.0f - s.a / s.b) / 0.15f));
  }
}

TEST(KeptFloorShares, SharesAreTheDirectFormulasForTheDepthsOfEachCall) {
  struct Step {
    int line;
    float depth;
    float active;
    float top;
  };
  const Step steps[] = {
      {__LINE__, 2.4f, 0.15f, 1.5f},
      {__LINE__, 2.4f, 0.15f, 1.5f},
      {__LINE__, 2.4f, 0.15f, 1.4999788f},  // a year's erosion off the top layer
      {__LINE__, 2.4f, 0.15f, 1.4999577f},
      {__LINE__, 2.4f, 0.1f, 1.4999577f},  // the active depth alone
      {__LINE__, 1.0f, 0.1f, 1.4999577f},  // the basement depth alone: no bottom share
      {__LINE__, 0.05f, 0.1f, 1.4999577f},
      {__LINE__, 2.4f, 0.15f, 1.5f},
  };
  KeptFloorShares kept;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    const KeptFloorShares& f = kept.shares(s.depth, s.active, s.top);
    const float d1 = std::min(s.depth, s.active);
    const float d2 = std::max(std::min(s.depth - s.active, s.top), 0.0f);
    const float d3 = std::max(s.depth - s.top - s.active, 0.0f);
    EXPECT_EQ(bits(f.top_depth), bits(d2));
    EXPECT_EQ(bits(f.bottom_depth), bits(d3));
    EXPECT_EQ(bits(f.active_share), bits(d1 / s.depth));
    EXPECT_EQ(bits(f.top_share), bits(d2 / s.depth));
    EXPECT_EQ(bits(f.bottom_share), bits(d3 / s.depth));
  }
}

}  // namespace
}  // namespace kem
