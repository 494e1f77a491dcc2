// The number grammar of input fields against an independent reading: byte 0 gives the
// decimals d of the descriptor (0-9) and the scale factor (0 or 1), byte 1 picks an
// integer or a real field, the rest is the field's text. The oracle applies the grammar
// with a regular expression and converts with strtof; the field reader must agree on
// whether the field is a number and, if it is, on its value to the bit.
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "fuzz_support.h"
#include "records/input_unit.h"

namespace {

std::string without_blanks(std::string_view field) {
  std::string s;
  for (const char c : field)
    if (c != ' ') s.push_back(c);
  return s;
}

// The exponent's digits as a number, held at 10^9 (far beyond any value's range).
long long capped(const std::string& digits) {
  long long v = 0;
  for (const char c : digits) {
    v = v * 10 + (c - '0');
    if (v > 1000000000LL) return 1000000000LL;
  }
  return v;
}

struct Expected {
  bool number;
  float value;
};

Expected oracle_real(std::string_view field, int d, int scale) {
  static const std::regex kReal(
      "([+-]?)([0-9]*)(\\.?)([0-9]*)(?:[EeDd]([+-]?)([0-9]+)|([+-])([0-9]+))?");
  const std::string s = without_blanks(field);
  if (s.empty()) return {true, 0.0f};
  std::smatch m;
  if (!std::regex_match(s, m, kReal)) return {false, 0.0f};
  const std::string whole = m[2], point = m[3], fraction = m[4];
  if (whole.empty() && fraction.empty()) return {false, 0.0f};
  const bool has_exponent = m[6].matched || m[8].matched;
  long long exponent = 0;
  if (m[6].matched) exponent = (m[5] == "-" ? -1 : 1) * capped(m[6]);
  if (m[8].matched) exponent = (m[7] == "-" ? -1 : 1) * capped(m[8]);
  long long decimal_exponent = exponent - static_cast<long long>(fraction.size());
  if (point.empty()) decimal_exponent -= d;
  if (!has_exponent) decimal_exponent -= scale;
  const std::string text = m[1].str() + whole + fraction + "e" + std::to_string(decimal_exponent);
  errno = 0;
  const float v = std::strtof(text.c_str(), nullptr);
  if (std::isinf(v)) return {false, 0.0f};  // beyond single precision
  return {true, v};                         // an underflow reads as the nearest value
}

Expected oracle_integer(std::string_view field) {
  static const std::regex kInteger("[+-]?[0-9]+");
  const std::string s = without_blanks(field);
  if (s.empty()) return {true, 0.0f};
  if (!std::regex_match(s, kInteger)) return {false, 0.0f};
  std::size_t first = s[0] == '+' || s[0] == '-' ? 1 : 0;
  while (first + 1 < s.size() && s[first] == '0') ++first;
  if (s.size() - first > 10) return {false, 0.0f};
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (v < INT_MIN || v > INT_MAX) return {false, 0.0f};
  return {true, static_cast<float>(v)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 40) return 0;
  const int d = data[0] % 10;
  const int scale = (data[0] / 10) % 2;
  const bool integer = data[1] % 2 == 0;
  const std::string_view field(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string why;
  if (integer) {
    int value = 0;
    const bool read = kem::records::read_integer_field(field, value, why);
    const Expected want = oracle_integer(field);
    if (read != want.number) kem::fuzz::fail("integer field judged otherwise", field);
    if (read && static_cast<float>(value) != want.value)
      kem::fuzz::fail("integer field read as another value", field);
    if (read && std::string(field).find_first_not_of(" +-0123456789") != std::string::npos)
      kem::fuzz::fail("integer field read with a character the grammar has not", field);
  } else {
    float value = 0.0f;
    const bool read = kem::records::read_real_field(field, d, scale, value, why);
    const Expected want = oracle_real(field, d, scale);
    if (read != want.number) kem::fuzz::fail("real field judged otherwise", field);
    if (read && !(value == want.value)) kem::fuzz::fail("real field read as another value", field);
    if (read && !std::isfinite(value)) kem::fuzz::fail("real field read as no finite value", field);
  }
  if (!why.empty() && why.rfind("cannot read \"", 0) != 0)
    kem::fuzz::fail("a field message of another form", why);
  return 0;
}
