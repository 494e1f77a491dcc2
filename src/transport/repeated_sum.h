#pragma once
// A cell that receives the same amount several times, each sum rounded to single
// precision: float(double(cell) + amount), `count` times.
#include <bit>
#include <cfloat>
#include <cstdint>

namespace kem {

namespace repeated_sum_detail {

inline float add_once(float c, double amount) {
  return static_cast<float>(static_cast<double>(c) + amount);
}

inline bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace repeated_sum_detail

// The sums are formed one by one, except for runs within one binade of single precision:
// there, for a positive amount whose sum with the cell stays two units of the last place
// below the binade's top, the double sum is the cell plus the amount rounded to the
// binade's double grid (the cell lies on an even point of that grid), and the rounding to
// single precision adds the same units to every cell of one parity of its last digit (a
// tie alone depends on it). Two successive sums that add the same units thus show the
// increment of every further sum that stays that far below the top: such a run is added
// at once, exactly (a whole number of units below 2^24). Once a sum gives the cell back
// bit for bit, every further one does too.
inline void add_repeatedly(float& cell, double amount, int count) {
  using repeated_sum_detail::add_once;
  using repeated_sum_detail::same_bits;
  float c = cell;
  int left = count;
  while (left > 0) {
    const float c1 = add_once(c, amount);
    if (same_bits(c1, c)) break;
    --left;
    // A run is worth finding only with several sums left.
    if (left < 4 || !(amount > 0.0) || !(c >= FLT_MIN) || !(c <= FLT_MAX)) {
      c = c1;
      continue;
    }
    // c in [2^(b-127), 2^(b-126)) for its biased exponent b; its last place is 2^(b-150).
    const std::uint64_t b = std::bit_cast<std::uint32_t>(c) >> 23;
    const double top = std::bit_cast<double>((b + 1023 - 126) << 52);
    const double unit = std::bit_cast<double>((b + 1023 - 150) << 52);
    const double limit = top - 2.0 * unit;
    if (!(static_cast<double>(c) + amount < limit && static_cast<double>(c1) + amount < limit)) {
      c = c1;
      continue;
    }
    const float c2 = add_once(c1, amount);
    if (same_bits(c2, c1)) {
      c = c1;
      break;
    }
    --left;
    const double step = static_cast<double>(c1) - static_cast<double>(c);
    if (static_cast<double>(c2) - static_cast<double>(c1) != step) {
      c = c2;
      continue;
    }
    // Sums from x = c2 + j step, j = 0, 1, ..., while x + amount stays below the limit.
    const double x0 = static_cast<double>(c2);
    const double room = (limit - amount - x0) / step;
    long long run = room > 0.0 ? static_cast<long long>(room < 1.0e9 ? room : 1.0e9) : 0;
    if (run > left) run = left;
    while (run > 0 && !(x0 + static_cast<double>(run - 1) * step + amount < limit)) --run;
    while (run < left && x0 + static_cast<double>(run) * step + amount < limit) ++run;
    c = static_cast<float>(x0 + static_cast<double>(run) * step);
    left -= static_cast<int>(run);
  }
  cell = c;
}

}  // namespace kem
