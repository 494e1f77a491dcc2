#include "records/digits.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace kem::records {
namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPow = 22;
constexpr std::uint64_t kPow10Int[] = {1ull,         10ull,         100ull,        1000ull,
                                       10000ull,     100000ull,     1000000ull,    10000000ull,
                                       100000000ull, 1000000000ull, 10000000000ull};
// The short path of significant_digits: up to 9 digits keep the scaled value below 10^9,
// where its rounding error is far below the margin round_scaled leaves.
constexpr int kShortDigits = 9;

// x * 10^k with at most two roundings (the powers up to 10^22 are exact doubles), or
// false when |k| is beyond that.
bool times_power_of_ten(double x, int k, double& s) {
  if (k >= 0) {
    if (k > 2 * kExactPow) return false;
    s = k <= kExactPow ? x * kPow10[k] : (x * kPow10[kExactPow]) * kPow10[k - kExactPow];
  } else {
    k = -k;
    if (k > 2 * kExactPow) return false;
    s = k <= kExactPow ? x / kPow10[k] : (x / kPow10[kExactPow]) / kPow10[k - kExactPow];
  }
  return true;
}

// Rounds s (an approximation of the exact scaled value, relative error below 4e-16) to an
// integer, ties to even. False when s lies so near a tie that the approximation cannot
// decide; the exact conversion then does. Rounding to nearest changes its answer only at
// a tie, so an error near an integer does no harm.
bool round_scaled(double s, std::uint64_t& n) {
  const double whole = std::floor(s);
  const double frac = s - whole;  // exact: s < 2^53
  if (std::fabs(frac - 0.5) <= s * 1e-15 + 1e-300) return false;
  n = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1u : 0u);
  return true;
}

void put_digits(std::uint64_t n, int count, char* digits) {
  for (int i = count - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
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
  if (count <= kShortDigits) {
    int e2 = 0;
    std::frexp(x, &e2);
    // floor(log10(x)) or one less; the loop below corrects it.
    int e10 = static_cast<int>(std::floor((e2 - 1) * 0.30102999566398120));
    for (int attempt = 0; attempt < 3; ++attempt) {
      double s = 0.0;
      if (!times_power_of_ten(x, count - 1 - e10, s)) break;
      if (s >= kPow10[count]) {
        ++e10;
        continue;
      }
      if (s < kPow10[count - 1]) {
        --e10;
        continue;
      }
      std::uint64_t n = 0;
      if (!round_scaled(s, n)) break;
      if (n == kPow10Int[count]) {  // 9.99995 rolls over to the next power
        n = kPow10Int[count - 1];
        ++e10;
      }
      put_digits(n, count, digits);
      return e10;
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
    const double s = x * kPow10[decimals];
    std::uint64_t n = 0;
    if (s < 1e15 && round_scaled(s, n)) {
      const auto r = std::to_chars(digits, digits + 24, n);
      return static_cast<int>(r.ptr - digits);
    }
  }
  return exact_fixed_digits(x, decimals, digits);
}

}  // namespace kem::records
