/*
 * Turns doubles into bare decimal digits, with no sign, point or terminating null, in the caller's
 * buffer. Both the significant-digit and the fixed-decimal conversion first try short arithmetic
 * that yields an integer; when that declines, they fall back to std::to_chars and strip its text
 * down to the digits. No state is kept between calls.
 */
#include "records/digits.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "records/short_digits.h"

namespace kem::records {
namespace {

constexpr int kExactPow = 22;  // 10^k is exact up to k = 22

// The decimal exponent of to_chars' scientific form "d.ddde+xx", which ends at `end`.
int exponent_of(const char* begin, const char* end) {
  // Scanning back to the 'e' leaves p on the sign, which to_chars always writes, so the digit loop
  // steps over it: "1.5e-07" gives -7.
  const char* p = end;
  while (p > begin && p[-1] != 'e') --p;
  const bool negative = *p == '-';
  int e = 0;
  for (++p; p < end; ++p) e = e * 10 + (*p - '0');
  return negative ? -e : e;
}

// The two-digit pairs "00" to "99".
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

void put_digits(std::uint32_t n, int count, char* digits) {
  int i = count;
  // Pairs fill from the right: 12345 with count 5 stores 45, then 23, and the odd leading 1 last.
  while (i >= 2) {
    const std::uint32_t pair = n % 100;
    n /= 100;
    i -= 2;
    digits[i] = kPairs[2 * pair];
    digits[i + 1] = kPairs[2 * pair + 1];
  }
  if (i == 1) digits[0] = static_cast<char>('0' + n);
}

int exact_significant_digits(double x, int count, char* digits) {
  char buf[kMaxDigits + 16];
  // One digit stands before the point, so count - 1 decimals give count digits.
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, count - 1);
  int n = 0;
  for (const char* p = buf; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  return exponent_of(buf, r.ptr);
}

int significant_digits(double x, int count, char* digits) {
  std::uint32_t n = 0;
  int exponent = 0;
  if (short_significant_digits(x, count, n, exponent)) {
    put_digits(n, count, digits);
    return exponent;
  }
  return exact_significant_digits(x, count, digits);
}

int exact_fixed_digits(double x, int decimals, char* digits) {
  char buf[kMaxDigits];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  if (r.ec != std::errc{}) return -1;
  int n = 0;
  for (const char* p = buf; p < r.ptr; ++p) {
    // Zeros after the first nonzero digit stay: "0.050" leaves "50".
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
