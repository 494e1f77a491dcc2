// The root density weights of the layers: the integrals of z exp(-z / r) over each layer,
// worked by hand from (1 + a/r) e^(-a/r) - (1 + b/r) e^(-b/r), times r^2.
#include <gtest/gtest.h>

#include "transport/depth_weight.h"

namespace kem {
namespace {

TEST(LayerWeights, TheIntegralOfTheRootProfileOverEachLayer) {
  struct Row {
    int line;
    float h1, h2, h3, lambda;
    double active, top, bottom;
  } rows[] = {
      {__LINE__, 0.5f, 1.0f, 1.0f, 1.0f, 0.0902040, 0.3519706, 0.2705279},
      {__LINE__, 0.15f, 1.5f, 4.0f, 1.0f / 0.3f, 0.00811836, 0.0794909, 0.00239075},
      // No top layer: its weight is 0 and the bottom layer starts below the active one.
      {__LINE__, 0.15f, 0.0f, 4.0f, 2.0f, 0.00923408, 0.0, 0.2401881},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const LayerWeights w = layer_weights(r.h1, r.h2, r.h3, r.lambda);
    EXPECT_NEAR(w.active, r.active, r.active * 2e-5);
    EXPECT_NEAR(w.top, r.top, r.top * 2e-5);
    EXPECT_NEAR(w.bottom, r.bottom, r.bottom * 2e-5);
  }
}

}  // namespace
}  // namespace kem
