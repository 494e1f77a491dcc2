// The kept decay factors of the food chains: always std::exp's value of the argument given.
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

}  // namespace
}  // namespace kem
