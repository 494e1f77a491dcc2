// Numeric input fields. The grammar after the blanks are removed: an optional sign,
// digits with at most one decimal point and at least one digit, and an optional
// exponent (E, e, D or d with an optional sign and digits, or a sign and digits right
// after the mantissa). Nothing else is a number here, even where some Fortran runtimes
// would read it (INF, NaN, commas).
#include <charconv>
#include <climits>
#include <string>

#include "records/input_unit.h"

namespace kem::records {
namespace {

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

std::string compact(std::string_view field) {
  std::string s;
  s.reserve(field.size());
  for (const char c : field)
    if (c != ' ') s.push_back(c);
  return s;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The field's text for a message: a byte that is not printable ASCII (a tab, a carriage
// return, anything of a binary file) is shown as \xNN, so the message stays one line of
// plain text whatever the file holds.
std::string shown(std::string_view field) {
  std::string text;
  for (const char c : trimmed(field)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      text.push_back(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      text += "\\x";
      text.push_back(kHex[byte >> 4]);
      text.push_back(kHex[byte & 0xf]);
    }
  }
  return text;
}

bool unreadable(std::string_view field, std::string& why) {
  why = "cannot read \"" + shown(field) + "\" as a number";
  return false;
}

bool out_of_range(std::string_view field, const char* range, std::string& why) {
  why = "cannot read \"" + shown(field) + "\" as a number: it lies outside " + range;
  return false;
}

}  // namespace

bool read_integer_field(std::string_view field, int& value, std::string& why) {
  const std::string s = compact(field);
  if (s.empty()) {
    value = 0;
    return true;
  }
  std::size_t i = 0;
  const bool negative = s[0] == '-';
  if (s[0] == '-' || s[0] == '+') ++i;
  if (i == s.size()) return unreadable(field, why);
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return unreadable(field, why);
    if (v <= 1LL << 32) v = v * 10 + (s[i] - '0');
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return out_of_range(field, "the range of a 32-bit integer", why);
  value = static_cast<int>(v);
  return true;
}

bool read_real_field(std::string_view field, int digits, int scale, float& value,
                     std::string& why) {
  const std::string s = compact(field);
  if (s.empty()) {
    value = 0.0f;
    return true;
  }
  const std::size_t n = s.size();
  std::size_t i = 0;
  const bool negative = s[0] == '-';
  if (s[0] == '-' || s[0] == '+') ++i;
  // Mantissa: its digits (leading zeros dropped) and the number after the point.
  std::string mantissa;
  mantissa.reserve(n + 16);
  int mantissa_digits = 0;
  int decimals = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char c = s[i];
    if (is_digit(c)) {
      ++mantissa_digits;
      if (point) ++decimals;
      if (!(mantissa.empty() && c == '0')) mantissa.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (mantissa_digits == 0) return unreadable(field, why);
  // Exponent.
  bool has_exponent = false;
  long exponent = 0;
  if (i < n) {
    const char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd')
      ++i;
    else if (c != '+' && c != '-')
      return unreadable(field, why);
    bool exp_negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      exp_negative = s[i] == '-';
      ++i;
    }
    if (i == n) return unreadable(field, why);
    for (; i < n; ++i) {
      if (!is_digit(s[i])) return unreadable(field, why);
      if (exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (exp_negative) exponent = -exponent;
    has_exponent = true;
  }
  if (mantissa.empty()) {  // all digits zero
    value = negative ? -0.0f : 0.0f;
    return true;
  }
  // Without a point the last d digits are decimals; without an exponent the scale
  // factor divides the value by 10^k.
  long decimal_exponent = exponent - decimals;
  if (!point) decimal_exponent -= digits;
  if (!has_exponent) decimal_exponent -= scale;
  // The value is mantissa x 10^decimal_exponent: converted once, correctly rounded.
  const long magnitude = static_cast<long>(mantissa.size()) - 1 + decimal_exponent;
  if (magnitude > 39) return out_of_range(field, "the range of single precision", why);
  if (magnitude < -46) {
    value = negative ? -0.0f : 0.0f;
    return true;
  }
  mantissa.push_back('e');
  mantissa += std::to_string(decimal_exponent);
  float v = 0.0f;
  const auto r = std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    if (magnitude >= 0) return out_of_range(field, "the range of single precision", why);
    v = 0.0f;  // underflow: the nearest single value is zero
  } else if (r.ec != std::errc{} || r.ptr != mantissa.data() + mantissa.size()) {
    return unreadable(field, why);
  }
  value = negative ? -v : v;
  return true;
}

}  // namespace kem::records
