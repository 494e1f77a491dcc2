// Repeated sums into one cell: always the bits of the sums formed one by one, whether a
// run of them is added at once or not.
#include "transport/repeated_sum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kem {
namespace {

float one_by_one(float cell, double amount, int count) {
  for (int k = 0; k < count; ++k) cell = static_cast<float>(static_cast<double>(cell) + amount);
  return cell;
}

std::uint32_t bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

TEST(RepeatedSum, GivesTheSumsFormedOneByOne) {
  const double unit_of_one = std::ldexp(1.0, -23);  // last place of [1, 2)
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    int line;
    float cell;
    double amount;
    int count;
  };
  const Row rows[] = {
      {__LINE__, 1.0f, 0.001, 101},              // a run inside [1, 2)
      {__LINE__, 1.9f, 0.01, 101},               // runs across 2 and 4
      {__LINE__, 1.0f, unit_of_one * 0.5, 101},  // a tie: even cells stay, odd ones grow
      {__LINE__, 1.0f + 1.0e-7f, unit_of_one * 0.5, 101},
      {__LINE__, 1.0f, unit_of_one * 1.5, 101},  // ties of odd and even units
      {__LINE__, 1.0f + 1.0e-7f, unit_of_one * 1.5, 101},
      {__LINE__, 1.0f, unit_of_one * 2.5, 101},
      {__LINE__, 1.0f, unit_of_one * 0.4999999, 101},  // below half a unit: stays
      {__LINE__, 1.0f, unit_of_one * 0.5000001, 101},
      {__LINE__, 1.0f, unit_of_one * 3.0, 101},            // whole units
      {__LINE__, 2.0f - 4.0e-7f, unit_of_one * 0.75, 50},  // right under the top
      {__LINE__, 1.0e-30f, 3.0e-32, 101},
      {__LINE__, 6.0e20f, 1.0e19, 101},
      {__LINE__, 0.0f, 1.0e-3, 101},       // from zero
      {__LINE__, 1.0e-40f, 1.0e-41, 101},  // subnormal cell
      {__LINE__, 1.0f, -0.001, 101},       // a negative amount
      {__LINE__, -1.0f, 0.001, 101},
      {__LINE__, 1.0f, 0.0, 101},
      {__LINE__, -0.0f, 0.0, 5},
      {__LINE__, 1.0f, nan, 3},
      {__LINE__, 1.0f, std::numeric_limits<double>::infinity(), 3},
      {__LINE__, 3.0e38f, 1.0e37, 101},  // overflow to infinity
      {__LINE__, 1.0f, 0.001, 0},
      {__LINE__, 1.0f, 0.001, 1},
      {__LINE__, 1.0f, 0.001, 4},
      {__LINE__, 1.0f, 0.001, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    float cell = r.cell;
    add_repeatedly(cell, r.amount, r.count);
    EXPECT_EQ(bits(cell), bits(one_by_one(r.cell, r.amount, r.count)));
  }
}

// Cells and amounts over many magnitudes and ratios, amounts near ties included: a wrong
// increment or run length shows in the last digit.
TEST(RepeatedSum, GivesTheSumsFormedOneByOneOverManyCellsAndAmounts) {
  std::uint64_t state = 0x9e3779b97f4a7c15ULL;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 11;  // 53 bits
  };
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    const double u = static_cast<double>(next()) * 0x1.0p-53;
    const int e = static_cast<int>(next() % 60) - 30;
    const float cell = static_cast<float>(std::ldexp(1.0 + u, e));
    // The amount a given number of the cell's last places, at times a half exactly.
    const double unit = std::ldexp(1.0, e - 23);
    const int kind = static_cast<int>(next() % 4);
    double amount = 0.0;
    if (kind == 0) amount = unit * (static_cast<double>(next() % 64) + 0.5);
    if (kind == 1) amount = unit * static_cast<double>(next()) * 0x1.0p-53 * 8.0;
    if (kind == 2) amount = unit * std::ldexp(1.0, static_cast<int>(next() % 20));
    if (kind == 3) amount = static_cast<double>(cell) * static_cast<double>(next()) * 0x1.0p-60;
    const int count = static_cast<int>(next() % 101) + 1;
    float kept = cell;
    add_repeatedly(kept, amount, count);
    const float expected = one_by_one(cell, amount, count);
    if (bits(kept) != bits(expected)) {
      ADD_FAILURE() << "cell " << cell << " amount " << amount << " count " << count;
      break;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 200000);
}

}  // namespace
}  // namespace kem
