// The kept layer weights of the root profile: always the three integrals of the geometry
// and profile given, whether kept from the last call or formed anew.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "transport/depth_weight.h"

namespace kem {
namespace {

TEST(KeptLayerWeights, GiveTheIntegralsOfTheGeometryGivenWhetherKeptOrNew) {
  struct Step {
    int line;
    float h1, h2, h3, lambda;
  };
  // The same geometry again, an eroded top layer, a new profile, no top layer, and a
  // change back to the first geometry.
  const Step steps[] = {
      {__LINE__, 0.15f, 1.5f, 4.0f, 1.0f / 0.3f},  {__LINE__, 0.15f, 1.5f, 4.0f, 1.0f / 0.3f},
      {__LINE__, 0.15f, 1.49f, 4.0f, 1.0f / 0.3f}, {__LINE__, 0.15f, 1.49f, 4.0f, 2.0f},
      {__LINE__, 0.15f, 0.0f, 4.0f, 2.0f},         {__LINE__, 0.15f, 0.0f, 4.0f, 2.0f},
      {__LINE__, 0.15f, 1.5f, 4.0f, 1.0f / 0.3f},
  };
  auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
  KeptLayerWeights kept;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    const KeptLayerWeights::Weights& w = kept.of(s.h1, s.h2, s.h3, s.lambda);
    EXPECT_EQ(bits(w.active), bits(depth_weight_integral(0.0f, s.h1, s.lambda)));
    EXPECT_EQ(bits(w.top), bits(depth_weight_integral(s.h1, s.h2 + s.h1, s.lambda)));
    EXPECT_EQ(bits(w.bottom),
              bits(depth_weight_integral(s.h2 + s.h1, s.h2 + s.h1 + s.h3, s.lambda)));
  }
}

}  // namespace
}  // namespace kem
