// The kept arguments of a value formed again only when they change: a change of any one
// argument, bit for bit (a signed zero, a NaN), asks for the value to be formed again.
#include "ground/kept_key.h"

#include <gtest/gtest.h>

#include <limits>

namespace kem {
namespace {

TEST(KeptKey, SameOnlyForTheArgumentsOfTheLastCallBitForBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Step {
    int line;
    float a;
    float b;
    bool same;
  };
  const Step steps[] = {
      {__LINE__, 1.0f, 2.0f, false},                                  // nothing kept yet
      {__LINE__, 1.0f, 2.0f, true},   {__LINE__, 1.0f, 2.5f, false},  // the second argument changed
      {__LINE__, 1.0f, 2.0f, false},  // and back: only the last call is kept
      {__LINE__, 1.5f, 2.0f, false},  // the first argument changed
      {__LINE__, 1.5f, 2.0f, true},   {__LINE__, 0.0f, 2.0f, false},
      {__LINE__, -0.0f, 2.0f, false},  // equal as numbers, not as bits
      {__LINE__, -0.0f, 2.0f, true},  {__LINE__, nan, 2.0f, false},
      {__LINE__, nan, 2.0f, true},    // unequal as numbers, the same bits
      {__LINE__, 0.0f, 0.0f, false},  // the zeros a fresh key holds
  };
  KeptKey<2> key;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    EXPECT_EQ(key.same({s.a, s.b}), s.same);
  }
}

TEST(KeptKey, FreshKeyNeverMatchesEvenAllZeroArguments) {
  KeptKey<3> key;
  EXPECT_FALSE(key.same({0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(key.same({0.0f, 0.0f, 0.0f}));
}

}  // namespace
}  // namespace kem
