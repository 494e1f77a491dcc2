#pragma once
// Decimal digits of a non-negative double, rounded to nearest with ties to even on the
// exact binary value (as printf does). A short path in double arithmetic answers almost
// every value; values it cannot decide go to the exact conversion of std::to_chars.
#include <cstddef>
#include <cstdint>

namespace kem::records {

// Room a caller gives the digit functions: the widest field plus what a fixed conversion
// of the largest double adds before the point.
constexpr int kMaxDigits = 512 + 400;

// The first `count` (1 <= count <= 512) significant digits of x > 0 into `digits`;
// returns the decimal exponent of the first digit (x ~ d.ddd x 10^e).
int significant_digits(double x, int count, char* digits);

// The `count` decimal digits of n < 10^count, leading zeros written.
void put_digits(std::uint32_t n, int count, char* digits);

// The digits D of x >= 0 rounded to `decimals` decimals (x ~ D x 10^-decimals), without
// leading zeros except a lone "0", into `digits` (kMaxDigits long); returns their number,
// or -1 when they do not fit.
int fixed_digits(double x, int decimals, char* digits);

// The same digits by the exact conversion alone: the reference of the short path.
int exact_significant_digits(double x, int count, char* digits);
int exact_fixed_digits(double x, int decimals, char* digits);

}  // namespace kem::records
