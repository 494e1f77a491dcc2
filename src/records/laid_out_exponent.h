#pragma once
// Ew.d under 0P or 1P from a layout worked out once for its format item (edit.h): the
// value's digits as one integer from the short path, stored eight at a time behind the
// blanks, the sign and the zero that the layout places, and the exponent as one stored
// word of four characters. What the layout does not cover goes back to put_exponent.
#include <bit>
#include <cstdint>
#include <cstring>

#include "records/edit.h"
#include "records/short_digits.h"

namespace kem::records {

// "E-99" to "E+99", each as the four bytes of one little-endian word, indexed by the
// exponent plus 99.
struct ExponentTexts {
  std::uint32_t text[199];
};
constexpr ExponentTexts make_exponent_texts() {
  ExponentTexts texts{};
  for (int e = -99; e <= 99; ++e) {
    const int a = e < 0 ? -e : e;
    const auto sign = static_cast<std::uint32_t>(e < 0 ? '-' : '+');
    const auto tens = static_cast<std::uint32_t>('0' + a / 10);
    const auto ones = static_cast<std::uint32_t>('0' + a % 10);
    texts.text[e + 99] = static_cast<std::uint32_t>('E') | sign << 8 | tens << 16 | ones << 24;
  }
  return texts;
}
inline constexpr ExponentTexts kExponentTexts = make_exponent_texts();

inline constexpr char kSixteenBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                            ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// Ew.d of `value` under `layout` at `at`, which has room for width + kPutRoom characters;
// returns the end of the field, or nullptr, having written nothing that counts, when the
// layout does not write this value: its sign is not laid out, it is not finite, it is
// subnormal, its digits lie too near a tie for the short path, or its exponent takes three
// digits. The caller then edits it with put_exponent (or edit_exponent when not finite).
inline char* put_laid_out_exponent(double value, const ExponentLayout& layout, char* at) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto negative = static_cast<unsigned>(bits >> 63);
  const int start = layout.start[negative];
  const bool zero = (bits << 1) == 0;
  std::uint32_t n = 0;
  int exponent = 0;
  if (start < 0 || (!zero && !short_significant_digits(std::bit_cast<double>(bits & ~(1ull << 63)),
                                                       layout.significant, n, exponent)))
    return nullptr;
  exponent += layout.scale == 0 && !zero ? 1 : 0;  // 0.ddd: one more than for d.ddd
  if (exponent < -99 || exponent > 99) return nullptr;
  // Blanks over the whole field, then the sign (stored always, kept when negative) and the
  // zero before the point (stored always, kept where the layout writes it).
  std::memcpy(at, kSixteenBlanks, sizeof kSixteenBlanks);
  char* p = at + start;
  *p = '-';
  p += negative;
  *p = '0';
  p += layout.lead_zero[negative];
  // The digits of n, the first in the lowest byte, with the point before them (0P) or
  // after the first (1P): at most eight characters, one store.
  const std::uint64_t d = eight_digits(n) >> (8 * (8 - layout.significant));
  const std::uint64_t body =
      layout.scale == 1 ? (d & 0xff) | 0x2e00ull | (d >> 8) << 16 : 0x2eull | d << 8;
  std::memcpy(p, &body, sizeof body);
  p += layout.significant + 1;
  std::memcpy(p, &kExponentTexts.text[exponent + 99], 4);
  return p + 4;
}

}  // namespace kem::records
