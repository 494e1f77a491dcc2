#include "records/edit.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "records/digits.h"
#include "records/short_digits.h"

namespace kem::records {
namespace {

void fill(std::string& out, int width, char c) {
  out.append(static_cast<std::size_t>(width), c);
}

void right_justified(std::string& out, int width, std::string_view text) {
  fill(out, width - static_cast<int>(text.size()), ' ');
  out.append(text);
}

// Infinity and NaN as the Fortran runtime writes them: right-justified, "Infinity" where
// it fits and "Inf" otherwise, asterisks when even that does not fit.
void edit_not_finite(double value, int width, std::string& out) {
  if (width < 3) return fill(out, width, '*');
  if (std::isnan(value)) return right_justified(out, width, "NaN");
  if (std::signbit(value)) {
    if (width == 3) return fill(out, width, '*');
    return right_justified(out, width, width > 8 ? "-Infinity" : "-Inf");
  }
  right_justified(out, width, width > 7 ? "Infinity" : "Inf");
}

constexpr char kBlanks[kPutRoom + 1] = "                                ";
static_assert(sizeof kBlanks == kPutRoom + 1);

// `count` characters c at `at`; returns their end.
char* filled(char* at, int count, char c) {
  std::memset(at, c, static_cast<std::size_t>(count > 0 ? count : 0));
  return at + (count > 0 ? count : 0);
}

}  // namespace

void edit_integer(long long value, int width, std::string& out) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  const int n = static_cast<int>(r.ptr - buf);
  if (n > width) return fill(out, width, '*');
  fill(out, width - n, ' ');
  out.append(buf, static_cast<std::size_t>(n));
}

void edit_text(std::string_view value, int width, std::string& out) {
  if (value.size() == 1 && (width == 0 || width == 1)) {  // a results-file tab
    out.push_back(value[0]);
  } else if (width == 0 || static_cast<std::size_t>(width) == value.size()) {
    out.append(value);
  } else if (static_cast<std::size_t>(width) > value.size()) {
    right_justified(out, width, value);
  } else {
    out.append(value.substr(0, static_cast<std::size_t>(width)));
  }
}

void edit_fixed(double value, int width, int digits, int scale, std::string& out) {
  if (!std::isfinite(value)) return edit_not_finite(value, width, out);
  if (!fixed_field(value, width, digits, scale, out)) fill(out, width, '*');
}

bool fixed_field(double value, int width, int digits, int scale, std::string& out) {
  const bool negative = std::signbit(value);
  const int precision = digits + scale;  // decimals before the point moves by the scale
  if (precision < 0 || digits >= width || width > kMaxField) return false;
  // The digits of |value| rounded to `precision` decimals: the result is D x 10^-precision,
  // and written times 10^scale it is D x 10^-digits.
  char d[kMaxDigits];
  const int n = fixed_digits(std::fabs(value), precision, d);
  if (n < 0) return false;
  // Integer part: the first n - digits digits, leading zeros dropped.
  int int_begin = 0;
  const int int_end = n - digits;
  while (int_begin < int_end && d[int_begin] == '0') ++int_begin;
  const int int_len = int_end > int_begin ? int_end - int_begin : 0;
  int length = (negative ? 1 : 0) + int_len + 1 + digits;
  // The zero before the point is written where there is room; "0." needs it.
  const bool lead_zero = int_len == 0 && (length < width || digits == 0);
  if (lead_zero) ++length;
  if (length > width) return false;
  char field[kMaxField];
  char* p = field;
  for (int i = length; i < width; ++i) *p++ = ' ';
  if (negative) *p++ = '-';
  if (lead_zero) *p++ = '0';
  for (int i = int_begin; i < int_end; ++i) *p++ = d[i];
  *p++ = '.';
  if (int_end < 0) {  // fewer digits than decimals: zeros after the point first
    for (int i = 0; i < -int_end; ++i) *p++ = '0';
    for (int i = 0; i < n; ++i) *p++ = d[i];
  } else {
    for (int i = int_end; i < n; ++i) *p++ = d[i];
  }
  out.append(field, static_cast<std::size_t>(p - field));
  return true;
}

namespace {

// The mantissa of Ew.d under kP and the length of the field for a value of one sign.
struct ExponentShape {
  int significant = 0;
  int length = 0;
  bool lead_zero = false;  // 0.ddd: the zero before the point fits
};

// False when the field is asterisks.
bool exponent_shape(int width, int digits, int scale, bool negative, ExponentShape& shape) {
  // Significant digits: with k <= 0 the mantissa is 0.(k zeros)(d+k digits), with k > 0
  // it has k digits before the point and d-k+1 after it.
  const int significant = scale <= 0 ? digits + scale : digits + 1;
  if (significant < 1 || scale > digits + 1 || significant >= width || width > kMaxField)
    return false;
  // Mantissa length: point plus significant digits plus the zeros of a negative scale.
  int length = (negative ? 1 : 0) + 1 + significant + (scale < 0 ? -scale : 0) + 4;
  const bool lead_zero = scale <= 0 && length < width;
  if (lead_zero) ++length;
  if (length > width) return false;
  shape.significant = significant;
  shape.length = length;
  shape.lead_zero = lead_zero;
  return true;
}

}  // namespace

ExponentLayout lay_out_exponent(int width, int digits, int scale) {
  ExponentLayout layout;
  if (std::endian::native != std::endian::little || (scale != 0 && scale != 1) || width > 16)
    return layout;
  for (int negative = 0; negative < 2; ++negative) {
    ExponentShape shape;
    if (!exponent_shape(width, digits, scale, negative == 1, shape) || shape.significant > 7)
      continue;
    layout.start[negative] = static_cast<std::int8_t>(width - shape.length);
    layout.lead_zero[negative] = shape.lead_zero ? 1 : 0;
    layout.significant = static_cast<std::int8_t>(shape.significant);
    layout.scale = static_cast<std::int8_t>(scale);
  }
  return layout;
}

char* put_exponent(double value, int width, int digits, int scale, char* at) {
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  ExponentShape shape;
  if (!exponent_shape(width, digits, scale, negative, shape)) return filled(at, width, '*');
  const int significant = shape.significant;
  const int length = shape.length;
  const bool lead_zero = shape.lead_zero;
  // The field is assembled in place: blanks, sign, and the digits written where they
  // stand (with 1P the first digit moves in front of the point). A narrow field's blanks
  // are one store of kPutRoom; a sign is written always and kept only when negative.
  char* p = at;
  if (width <= kPutRoom) {
    std::memcpy(at, kBlanks, kPutRoom);
    p += width - length;
  } else {
    p = filled(at, width - length, ' ');
  }
  *p = '-';
  p += negative ? 1 : 0;
  int exponent = 0;
  std::uint32_t n = 0;
  const bool zero = magnitude == 0.0;
  if ((scale == 0 || scale == 1) && significant <= kShortDigits &&
      (zero || short_significant_digits(magnitude, significant, n, exponent))) {
    // The digits of n: 0.ddd, or d.ddd under 1P. Up to eight come from one integer,
    // shifted so that the first is its lowest byte, and are stored eight at a time; what
    // lies past them is overwritten by the exponent or left beyond the field's end.
    if (std::endian::native == std::endian::little && significant <= 8) {
      std::uint64_t digits_of_n = eight_digits(n) >> (8 * (8 - significant));
      if (scale == 1) {
        *p++ = static_cast<char>(digits_of_n & 0xff);
        *p++ = '.';
        digits_of_n >>= 8;
        std::memcpy(p, &digits_of_n, sizeof digits_of_n);
        p += significant - 1;
      } else {
        if (lead_zero) *p++ = '0';
        *p++ = '.';
        std::memcpy(p, &digits_of_n, sizeof digits_of_n);
        p += significant;
      }
    } else {
      char d[kShortDigits];
      put_digits(n, significant, d);
      if (scale == 1) {
        *p++ = d[0];
        *p++ = '.';
        std::memcpy(p, d + 1, static_cast<std::size_t>(significant - 1));
        p += significant - 1;
      } else {
        if (lead_zero) *p++ = '0';
        *p++ = '.';
        std::memcpy(p, d, static_cast<std::size_t>(significant));
        p += significant;
      }
    }
    if (scale == 0 && !zero) ++exponent;  // 0.ddd: one more than the exponent of d.ddd
  } else {
    auto digits_at = [&](char* where) {
      if (magnitude == 0.0) {
        std::memset(where, '0', static_cast<std::size_t>(significant));
        return 0;
      }
      return significant_digits(magnitude, significant, where) + 1 - scale;
    };
    if (scale <= 0) {
      if (lead_zero) *p++ = '0';
      *p++ = '.';
      for (int i = 0; i < -scale; ++i) *p++ = '0';
      exponent = digits_at(p);
      p += significant;
    } else if (scale == 1) {
      exponent = digits_at(p + 1);
      p[0] = p[1];
      p[1] = '.';
      p += significant + 1;
    } else {
      char sig[kMaxDigits];
      exponent = digits_at(sig);
      for (int i = 0; i < scale; ++i) *p++ = sig[i];
      *p++ = '.';
      for (int i = scale; i < significant; ++i) *p++ = sig[i];
    }
  }
  const int abs_exp = std::abs(exponent);
  if (abs_exp > 999) return filled(at, width, '*');
  if (abs_exp <= 99) {
    *p++ = 'E';
    *p++ = exponent < 0 ? '-' : '+';
  } else {  // three exponent digits take the place of the letter
    *p++ = exponent < 0 ? '-' : '+';
    *p++ = static_cast<char>('0' + abs_exp / 100);
  }
  *p++ = static_cast<char>('0' + abs_exp / 10 % 10);
  *p++ = static_cast<char>('0' + abs_exp % 10);
  return p;
}

void edit_exponent(double value, int width, int digits, int scale, std::string& out) {
  if (!std::isfinite(value)) return edit_not_finite(value, width, out);
  if (width > kMaxField) return fill(out, width, '*');
  char field[kMaxField + kPutRoom];
  out.append(field,
             static_cast<std::size_t>(put_exponent(value, width, digits, scale, field) - field));
}

namespace {

// Powers of ten as the Fortran runtime forms them, in the value's own precision.
template <typename T>
T power_of_ten(int n) {
  T r = 1;
  for (int i = 0; i < (n >= 0 ? n : -n); ++i) r *= 10;
  return n >= 0 ? r : static_cast<T>(1.0 / static_cast<double>(r));
}

// The choice of Gw.d: -1 for E editing, else k, the number of digits before the point of
// F editing (d-k decimals). The bounds 10^(k-1) * (1 - 0.5 * 10^-d) are formed in the
// value's own precision, as gfortran does, and a value equal to a bound belongs to the
// upper interval.
template <typename T>
int general_digits(T m, int d) {
  const T exp_d = power_of_ten<T>(d);
  const T r_sc = static_cast<T>(1) - static_cast<T>(0.5) / exp_d;
  const T low = static_cast<T>(0.1 * static_cast<double>(r_sc));
  if (m < low || static_cast<T>(0.5) >= exp_d - m) return -1;
  // The first mid in 0..d+1 with m < 10^(mid-1) * r_sc; equality counts as above.
  int lo = 0;
  int hi = d + 1;
  int lbound = 0;
  int ubound = d + 1;
  int mid = 0;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    const T bound = power_of_ten<T>(mid - 1) * r_sc;
    if (m < bound) {
      ubound = mid;
      if (ubound == lbound + 1) break;
      hi = mid - 1;
    } else if (m > bound) {
      lbound = mid;
      if (ubound == lbound + 1) {
        ++mid;
        break;
      }
      lo = mid + 1;
    } else {
      ++mid;
      break;
    }
  }
  return mid - 1;
}

}  // namespace

void edit_general(double value, int width, int digits, int scale, std::string& out) {
  if (!std::isfinite(value)) return edit_not_finite(value, width, out);
  if (width <= 4 || digits < 1 || digits >= width)
    return edit_exponent(value, width, digits, scale, out);
  int k = 0;
  int decimals = digits - 1;  // a zero: F editing with d-1 decimals
  if (value != 0.0) {
    const double m = std::fabs(value);
    // A single-precision value (widened) is judged in single precision.
    const bool single =
        m <= static_cast<double>(FLT_MAX) && static_cast<double>(static_cast<float>(m)) == m;
    k = single ? general_digits(static_cast<float>(m), digits) : general_digits(m, digits);
    if (k < 0) return edit_exponent(value, width, digits, scale, out);
    decimals = digits - k;
  }
  if (!fixed_field(value, width - 4, decimals, 0, out)) return fill(out, width, '*');
  fill(out, 4, ' ');
}

}  // namespace kem::records
