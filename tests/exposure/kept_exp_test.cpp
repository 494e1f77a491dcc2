// The kept decay factors of the food chains: always the direct formula's value for the
// arguments given.
#include "exposure/kept_exp.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kem {
namespace {

TEST(KeptExp, GivesStdExpOfEveryArgumentWhetherKeptOrNew) {
  struct Step {
    int line;
    float argument;
  };
  // Repeated arguments, a change and a change back, signed zeros, and values that
  // overflow, underflow or are not numbers.
  const Step steps[] = {
      {__LINE__, -0.25f},
      {__LINE__, -0.25f},
      {__LINE__, -3.0e-5f},
      {__LINE__, -0.25f},
      {__LINE__, 0.0f},
      {__LINE__, -0.0f},
      {__LINE__, 100.0f},
      {__LINE__, -200.0f},
      {__LINE__, std::numeric_limits<float>::quiet_NaN()},
      {__LINE__, -1.0e-3f},
      {__LINE__, -1.0e-3f},
  };
  KeptExp kept;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kept(s.argument)),
              std::bit_cast<std::uint32_t>(std::exp(s.argument)));
  }
}

// The kept plant and animal terms against the direct formulas, over a sequence that repeats
// arguments and changes each one (decay constant, weathering, exposure period, hold-up,
// yield) and changes back: a stale term would keep the value of the previous arguments.
TEST(PlantDecay, TermsAreTheDirectFormulasForTheArgumentsOfEachCall) {
  struct Step {
    int line;
    float lambda;
    float weathering;
    float period;
    float holdup;
    float yield;
  };
  const Step steps[] = {
      {__LINE__, 1.0e-3f, 2.1e-3f, 720.0f, 24.0f, 0.7f},
      {__LINE__, 1.0e-3f, 2.1e-3f, 720.0f, 24.0f, 0.7f},
      {__LINE__, 5.6e-2f, 2.1e-3f, 720.0f, 24.0f, 0.7f},
      {__LINE__, 5.6e-2f, 3.0e-3f, 720.0f, 24.0f, 0.7f},
      {__LINE__, 5.6e-2f, 3.0e-3f, 1440.0f, 24.0f, 0.7f},
      {__LINE__, 5.6e-2f, 3.0e-3f, 1440.0f, 2160.0f, 0.7f},
      {__LINE__, 5.6e-2f, 3.0e-3f, 1440.0f, 2160.0f, 2.0f},
      {__LINE__, 1.0e-3f, 2.1e-3f, 720.0f, 24.0f, 0.7f},
      {__LINE__, 0.0f, 0.0f, 720.0f, 24.0f, 0.0f},
      {__LINE__, -0.0f, 0.0f, 720.0f, 24.0f, 0.0f},
  };
  PlantDecay plant;
  AnimalDecay animal;
  auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    plant.update(s.lambda, s.weathering, s.period, s.holdup, s.yield);
    const float lambda_h = s.lambda / 8760.0f;
    const float lambda_e = lambda_h + s.weathering;
    EXPECT_EQ(bits(plant.retained), bits(1.0f - std::exp(-lambda_e * s.period)));
    EXPECT_EQ(bits(plant.holdup), bits(std::exp(-s.holdup * lambda_h)));
    EXPECT_EQ(bits(plant.divisor), bits(s.yield * lambda_e));
    // The animal products read the decay constant and two times of the same rows.
    animal.update(s.lambda, s.period, s.holdup);
    EXPECT_EQ(bits(animal.milk), bits(std::exp(-s.period * lambda_h)));
    EXPECT_EQ(bits(animal.beef), bits(std::exp(-s.holdup * lambda_h)));
  }
}

}  // namespace
}  // namespace kem
