// The basement floor's share of each layer, worked by hand: the part of the basement depth
// in the active, top and bottom layers over the depth.
#include "exposure/external_terms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kem {
namespace {

TEST(FloorShares, EachLayersPartOfTheBasementDepth) {
  struct Row {
    int line;
    float depth, active, top;       // m
    float top_depth, bottom_depth;  // m
    double active_share, top_share, bottom_share;
  } rows[] = {
      // 2.4 m through 0.15 m and 1.5 m: 0.75 m below the top layer.
      {__LINE__, 2.4f, 0.15f, 1.5f, 1.5f, 0.75f, 0.0625, 0.625, 0.3125},
      // Within the top layer: no bottom share.
      {__LINE__, 1.0f, 0.1f, 1.5f, 0.9f, 0.0f, 0.1, 0.9, 0.0},
      // Within the active layer: the whole floor stands in it, never a negative share.
      {__LINE__, 0.05f, 0.1f, 1.5f, 0.0f, 0.0f, 1.0, 0.0, 0.0},
      // No top layer left.
      {__LINE__, 2.0f, 0.5f, 0.0f, 0.0f, 1.5f, 0.25, 0.0, 0.75},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const FloorShares f = floor_shares(r.depth, r.active, r.top);
    EXPECT_FLOAT_EQ(f.top_depth, r.top_depth);
    EXPECT_FLOAT_EQ(f.bottom_depth, r.bottom_depth);
    EXPECT_NEAR(f.active_share, r.active_share, 1e-6);
    EXPECT_NEAR(f.top_share, r.top_share, 1e-6);
    EXPECT_NEAR(f.bottom_share, r.bottom_share, 1e-6);
    EXPECT_FALSE(std::signbit(f.top_depth));
    EXPECT_FALSE(std::signbit(f.bottom_depth));
  }
}

}  // namespace
}  // namespace kem
