#include "records/digits.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace kem::records {
namespace {

constexpr int kExactPow = 22;  // 10^k is exact up to k = 22
constexpr std::uint64_t kPow10Int[] = {1ull,         10ull,         100ull,        1000ull,
                                       10000ull,     100000ull,     1000000ull,    10000000ull,
                                       100000000ull, 1000000000ull, 10000000000ull};
// The short path of significant_digits: up to 9 digits keep the scaled value below 10^9,
// where its rounding error is far below the margin round_scaled leaves.
constexpr int kShortDigits = 9;

// 10^k and 10^-k for k = 0..44, each the double nearest it (exact up to 10^22).
constexpr int kMaxScale = 44;
constexpr double kScaleUp[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14,
    1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29,
    1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44};
constexpr double kScaleDown[] = {1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,
                                 1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17,
                                 1e-18, 1e-19, 1e-20, 1e-21, 1e-22, 1e-23, 1e-24, 1e-25, 1e-26,
                                 1e-27, 1e-28, 1e-29, 1e-30, 1e-31, 1e-32, 1e-33, 1e-34, 1e-35,
                                 1e-36, 1e-37, 1e-38, 1e-39, 1e-40, 1e-41, 1e-42, 1e-43, 1e-44};

// x * 10^k with at most two roundings (the power's and the product's), or false when |k|
// is beyond the tables.
bool times_power_of_ten(double x, int k, double& s) {
  if (k > kMaxScale || k < -kMaxScale) return false;
  s = x * (k >= 0 ? kScaleUp[k] : kScaleDown[-k]);
  return true;
}

// Rounds s (an approximation of the exact scaled value, relative error below 4e-16) to an
// integer, ties to even. False when s lies so near a tie that the approximation cannot
// decide; the exact conversion then does. Rounding to nearest changes its answer only at
// a tie, so an error near an integer does no harm.
bool round_scaled(double s, std::uint64_t& n) {
  const auto whole = static_cast<std::int64_t>(s);     // 0 <= s < 2^53: the floor
  const double frac = s - static_cast<double>(whole);  // exact
  if (std::fabs(frac - 0.5) <= s * 1e-15 + 1e-300) return false;
  n = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1u : 0u);
  return true;
}

// The two-digit pairs "00" to "99".
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The `count` decimal digits of n < 10^count (leading zeros written).
void put_digits(std::uint32_t n, int count, char* digits) {
  int i = count;
  while (i >= 2) {
    const std::uint32_t pair = n % 100;
    n /= 100;
    i -= 2;
    digits[i] = kPairs[2 * pair];
    digits[i + 1] = kPairs[2 * pair + 1];
  }
  if (i == 1) digits[0] = static_cast<char>('0' + n);
}

// The decimal exponent of to_chars' scientific form "d.ddde+xx", which ends at `end`.
int exponent_of(const char* begin, const char* end) {
  const char* p = end;
  while (p > begin && p[-1] != 'e') --p;
  const bool negative = *p == '-';
  int e = 0;
  for (++p; p < end; ++p) e = e * 10 + (*p - '0');
  return negative ? -e : e;
}

}  // namespace

int exact_significant_digits(double x, int count, char* digits) {
  char buf[kMaxDigits + 16];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, count - 1);
  int n = 0;
  for (const char* p = buf; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  return exponent_of(buf, r.ptr);
}

int significant_digits(double x, int count, char* digits) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased_exponent = static_cast<int>(bits >> 52);  // x > 0: no sign bit
  if (count <= kShortDigits && biased_exponent != 0 && biased_exponent != 0x7ff) {
    // x lies in [2^e2, 2^(e2+1)): e10 is floor(log10(x)) or one less.
    const int e2 = biased_exponent - 1023;
    int e10 = (e2 * 78913) >> 18;  // floor(e2 log10 2)
    double s = 0.0;
    if (times_power_of_ten(x, count - 1 - e10, s)) {
      if (s >= kScaleUp[count]) {  // one more digit before the point
        ++e10;
        if (!times_power_of_ten(x, count - 1 - e10, s))
          return exact_significant_digits(x, count, digits);
      }
      std::uint64_t n = 0;
      if (s >= kScaleUp[count - 1] && round_scaled(s, n)) {
        if (n == kPow10Int[count]) {  // 9.99995 rolls over to the next power
          n = kPow10Int[count - 1];
          ++e10;
        }
        put_digits(static_cast<std::uint32_t>(n), count, digits);
        return e10;
      }
    }
  }
  return exact_significant_digits(x, count, digits);
}

int exact_fixed_digits(double x, int decimals, char* digits) {
  char buf[kMaxDigits];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  if (r.ec != std::errc{}) return -1;
  int n = 0;
  for (const char* p = buf; p < r.ptr; ++p) {
    if (*p == '.' || (n == 0 && *p == '0')) continue;  // leading zeros go
    digits[n++] = *p;
  }
  if (n == 0) digits[n++] = '0';
  return n;
}

int fixed_digits(double x, int decimals, char* digits) {
  if (decimals <= kExactPow) {
    const double s = x * kScaleUp[decimals];
    std::uint64_t n = 0;
    if (s < 1e15 && round_scaled(s, n)) {
      const auto r = std::to_chars(digits, digits + 24, n);
      return static_cast<int>(r.ptr - digits);
    }
  }
  return exact_fixed_digits(x, decimals, digits);
}

}  // namespace kem::records
