#include "records/edit.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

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

// The field is assembled right to left into a small buffer, then appended.
constexpr int kMaxField = 512;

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
  if (width == 0) {
    out.append(value);
  } else if (static_cast<std::size_t>(width) >= value.size()) {
    right_justified(out, width, value);
  } else {
    out.append(value.substr(0, static_cast<std::size_t>(width)));
  }
}

void edit_fixed(double value, int width, int digits, int scale, std::string& out) {
  if (!std::isfinite(value)) return edit_not_finite(value, width, out);
  const bool negative = std::signbit(value);
  const int precision = digits + scale;  // decimals before the point moves by the scale
  if (precision < 0 || digits >= width || width > kMaxField) return fill(out, width, '*');
  // The digits of |value| rounded to `precision` decimals, point removed: the result
  // is D x 10^-precision, and written times 10^scale it is D x 10^-digits.
  char buf[kMaxField + 400];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, precision);
  if (r.ec != std::errc{}) return fill(out, width, '*');
  char* d = buf;
  for (const char* p = buf; p < r.ptr; ++p)
    if (*p != '.') *d++ = *p;
  const int n = static_cast<int>(d - buf);
  // Integer part: the first n - digits digits, leading zeros dropped.
  int int_begin = 0;
  const int int_end = n - digits;
  while (int_begin < int_end && buf[int_begin] == '0') ++int_begin;
  const int int_len = int_end > int_begin ? int_end - int_begin : 0;
  int length = (negative ? 1 : 0) + int_len + 1 + digits;
  const bool lead_zero = int_len == 0 && length < width;
  if (lead_zero) ++length;
  if (length > width) return fill(out, width, '*');
  fill(out, width - length, ' ');
  if (negative) out.push_back('-');
  if (lead_zero) out.push_back('0');
  if (int_len > 0) out.append(buf + int_begin, static_cast<std::size_t>(int_len));
  out.push_back('.');
  if (int_end < 0) {  // fewer digits than decimals: zeros after the point first
    fill(out, -int_end, '0');
    out.append(buf, static_cast<std::size_t>(n));
  } else {
    out.append(buf + int_end, static_cast<std::size_t>(digits));
  }
}

void edit_exponent(double value, int width, int digits, int scale, std::string& out) {
  if (!std::isfinite(value)) return edit_not_finite(value, width, out);
  // Significant digits: with k <= 0 the mantissa is 0.(k zeros)(d+k digits), with k > 0
  // it has k digits before the point and d-k+1 after it.
  const int significant = scale <= 0 ? digits + scale : digits + 1;
  if (significant < 1 || scale > digits + 1 || significant >= width || width > kMaxField)
    return fill(out, width, '*');
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  char buf[kMaxField + 16];
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                               significant - 1);
  if (r.ec != std::errc{}) return fill(out, width, '*');
  // buf holds d[.ddd]e(+|-)xx
  char sig[kMaxField + 16];
  int n = 0;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') sig[n++] = *p;
  const int e10 = std::atoi(p + 1);
  const int exponent = magnitude == 0.0 ? 0 : e10 + 1 - scale;
  const int abs_exp = std::abs(exponent);
  if (abs_exp > 999) return fill(out, width, '*');
  // Mantissa length: point plus significant digits plus the zeros of a negative scale.
  int length = (negative ? 1 : 0) + 1 + n + (scale < 0 ? -scale : 0) + 4;
  const bool lead_zero = scale <= 0 && length < width;
  if (lead_zero) ++length;
  if (length > width) return fill(out, width, '*');
  fill(out, width - length, ' ');
  if (negative) out.push_back('-');
  if (scale <= 0) {
    if (lead_zero) out.push_back('0');
    out.push_back('.');
    fill(out, -scale, '0');
    out.append(sig, static_cast<std::size_t>(n));
  } else {
    out.append(sig, static_cast<std::size_t>(scale));
    out.push_back('.');
    out.append(sig + scale, static_cast<std::size_t>(n - scale));
  }
  char e[4];
  if (abs_exp <= 99) {
    e[0] = 'E';
    e[1] = exponent < 0 ? '-' : '+';
    e[2] = static_cast<char>('0' + abs_exp / 10);
    e[3] = static_cast<char>('0' + abs_exp % 10);
  } else {  // three exponent digits take the place of the letter
    e[0] = exponent < 0 ? '-' : '+';
    e[1] = static_cast<char>('0' + abs_exp / 100);
    e[2] = static_cast<char>('0' + abs_exp / 10 % 10);
    e[3] = static_cast<char>('0' + abs_exp % 10);
  }
  out.append(e, 4);
}

void edit_general(double value, int width, int digits, int scale, std::string& out) {
  if (!std::isfinite(value)) return edit_not_finite(value, width, out);
  if (width <= 4 || digits < 1 || digits >= width)
    return edit_exponent(value, width, digits, scale, out);
  if (value == 0.0) {  // F editing with d-1 decimals, as gfortran writes a zero
    edit_fixed(value, width - 4, digits - 1, 0, out);
    return fill(out, 4, ' ');
  }
  // Decide by the value rounded to d significant digits: its decimal exponent e gives
  // F editing with d-(e+1) decimals when 0.1 <= rounded < 10^d.
  char buf[kMaxField + 16];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                               std::chars_format::scientific, digits - 1);
  if (r.ec != std::errc{}) return fill(out, width, '*');
  const char* e =
      static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(r.ptr - buf)));
  const int e10 = std::atoi(e + 1);
  if (e10 < -1 || e10 >= digits) return edit_exponent(value, width, digits, scale, out);
  edit_fixed(value, width - 4, digits - (e10 + 1), 0, out);
  fill(out, 4, ' ');
}

}  // namespace kem::records
