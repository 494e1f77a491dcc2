#pragma once
// The short path of the digits of E, F and G fields, inline where the fields are edited:
// up to nine significant digits from one scaling of the value by a power of ten in double
// and an integer rounding, and eight decimal digits of an integer at once. Values whose
// scaled form lies so near a tie that the approximation cannot decide are left to the
// exact conversion (digits.h).
#include <bit>
#include <cmath>
#include <cstdint>

namespace kem::records {

inline constexpr std::uint64_t kPow10Int[] = {
    1ull,       10ull,       100ull,       1000ull,       10000ull,      100000ull,
    1000000ull, 10000000ull, 100000000ull, 1000000000ull, 10000000000ull};
// The short path of significant_digits: up to 9 digits keep the scaled value below 10^9,
// where its rounding error is far below the margin round_scaled leaves.
inline constexpr int kShortDigits = 9;

// 10^k for k = 0..44, each the double nearest it (exact up to 10^22).
inline constexpr int kMaxScale = 44;
inline constexpr double kScaleUp[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14,
    1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29,
    1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44};
// 10^k for k = -44..44, each the double nearest it, indexed by k + kMaxScale.
inline constexpr double kPowersOfTen[] = {
    1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32,
    1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19,
    1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,
    1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,
    1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,
    1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30,  1e31,  1e32,  1e33,
    1e34,  1e35,  1e36,  1e37,  1e38,  1e39,  1e40,  1e41,  1e42,  1e43,  1e44};

// Rounds s (an approximation of the exact scaled value, relative error below 4e-16) to an
// integer, ties to even. False when s lies so near a tie that the approximation cannot
// decide; the exact conversion then does. Rounding to nearest changes its answer only at
// a tie, so an error near an integer does no harm.
inline bool round_scaled(double s, std::uint64_t& n) {
  const auto whole = static_cast<std::int64_t>(s);     // 0 <= s < 2^53: the floor
  const double frac = s - static_cast<double>(whole);  // exact
  if (std::fabs(frac - 0.5) <= s * 1e-15 + 1e-300) return false;
  n = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1u : 0u);
  return true;
}

// The short path of significant_digits, for count <= 9: the digits as one integer n
// (10^(count-1) <= n < 10^count) and the decimal exponent of the first; false when the
// exact conversion has to decide.
inline bool short_significant_digits(double x, int count, std::uint32_t& n, int& exponent) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased_exponent = static_cast<int>(bits >> 52);  // x > 0: no sign bit
  if (count > kShortDigits || biased_exponent == 0 || biased_exponent == 0x7ff) return false;
  // x lies in [2^e2, 2^(e2+1)): e10 is floor(log10(x)) or one less.
  const int e2 = biased_exponent - 1023;
  int e10 = (e2 * 78913) >> 18;  // floor(e2 log10 2)
  // Both scalings are formed and the right one taken, without a branch on the value.
  const int k = count - 1 - e10;
  if (k > kMaxScale || k - 1 < -kMaxScale) return false;
  const double below = x * kPowersOfTen[k + kMaxScale];
  const double above = x * kPowersOfTen[k - 1 + kMaxScale];
  const bool one_more = below >= kScaleUp[count];  // one more digit before the point
  const double s = one_more ? above : below;
  e10 += one_more ? 1 : 0;
  std::uint64_t rounded = 0;
  if (s < kScaleUp[count - 1] || !round_scaled(s, rounded)) return false;
  if (rounded == kPow10Int[count]) {  // 9.99995 rolls over to the next power
    rounded = kPow10Int[count - 1];
    ++e10;
  }
  n = static_cast<std::uint32_t>(rounded);
  exponent = e10;
  return true;
}

// The eight decimal digits of n < 10^8, leading zeros written, as the bytes of one
// integer (the first digit in the lowest byte): two four-digit halves in 32-bit lanes,
// each split into two pairs in 16-bit lanes, each pair into two digits in bytes. In every
// lane, (v * 10486) >> 20 is v / 100 for v < 10^4 and (v * 103) >> 10 is v / 10 for
// v < 100, and no product reaches the next lane.
inline std::uint64_t eight_digits(std::uint32_t n) {
  const std::uint64_t halves = (n / 10000) | (static_cast<std::uint64_t>(n % 10000) << 32);
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
  const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
  const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
  return digits + 0x3030303030303030ull;
}

}  // namespace kem::records
