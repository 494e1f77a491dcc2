#include "records/field_spelling.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "records/input_unit.h"

namespace kem::records {
namespace {

bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Whether `text` reads back to `value` in the field and reads the same at face value
// (without the implied decimals and the scale factor).
bool reads_as_written(const std::string& text, int digits, int scale, float value) {
  std::string why;
  float in_field = 0.0f;
  float face = 0.0f;
  return read_real_field(text, digits, scale, in_field, why) && same_bits(in_field, value) &&
         read_real_field(text, 0, 0, face, why) && same_bits(face, value);
}

struct Candidates {
  std::vector<std::string> conventional;
  std::vector<std::string> other;
};

std::string exponent_text(long e) {
  return "E" + std::to_string(e);
}

// The spellings of the digits D (d1 d2 ... dp, no leading zero) times 10^e, where the
// value is d1.d2...dp x 10^e.
Candidates candidates(const std::string& d, long e) {
  const auto p = static_cast<long>(d.size());
  Candidates c;
  if (e >= p - 1) {
    const std::string whole = d + std::string(static_cast<std::size_t>(e - p + 1), '0');
    c.conventional.push_back(whole);
    c.conventional.push_back(whole + ".");
  } else if (e >= 0) {
    const auto k = static_cast<std::size_t>(e + 1);
    c.conventional.push_back(d.substr(0, k) + "." + d.substr(k));
  } else {
    const std::string zeros(static_cast<std::size_t>(-e - 1), '0');
    c.conventional.push_back("0." + zeros + d);
    c.other.push_back("." + zeros + d);
  }
  const std::string rest = d.substr(1);
  if (p == 1) {
    c.conventional.push_back(d + exponent_text(e));
    c.conventional.push_back(d + ".0" + exponent_text(e));
    c.other.push_back(d + "." + exponent_text(e));
  } else {
    c.conventional.push_back(d.substr(0, 1) + "." + rest + exponent_text(e));
    c.other.push_back(d + exponent_text(e - p + 1));
    c.other.push_back(d + "." + exponent_text(e - p + 1));
  }
  return c;
}

// The shortest of `texts` (with `sign` before it) that reads as written; the first of
// equal length. Empty when none does.
std::string shortest(const std::vector<std::string>& texts, const std::string& sign, int digits,
                     int scale, float value) {
  std::string best;
  for (const std::string& t : texts) {
    const std::string text = sign + t;
    if (!best.empty() && text.size() >= best.size()) continue;
    if (reads_as_written(text, digits, scale, value)) best = text;
  }
  return best;
}

Spelling fits(std::string text, int width) {
  if (static_cast<int>(text.size()) <= width) return {true, std::move(text), ""};
  return {false, "",
          "needs " + std::to_string(text.size()) +
              " columns to be written exactly; the field has " + std::to_string(width)};
}

}  // namespace

Spelling real_spelling(float value, int width, int digits, int scale) {
  if (!std::isfinite(value)) return {false, "", "is not a finite number"};
  const std::string sign = std::signbit(value) ? "-" : "";
  const float magnitude = std::fabs(value);
  // A zero reads as zero under any descriptor; with implied decimals or a scale factor it
  // keeps the point that every other value of the field shows.
  if (magnitude == 0.0f) return fits(sign + (digits == 0 && scale == 0 ? "0" : "0."), width);
  // The fewest significant digits that identify the value: d.ddde+xx.
  std::array<char, 48> buf{};
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific);
  const std::string_view s(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
  const auto e_at = s.find('e');
  std::string d;
  for (const char ch : s.substr(0, e_at))
    if (ch != '.') d.push_back(ch);
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  long e = 0;
  const std::string_view exponent = s.substr(e_at + 1);
  std::from_chars(exponent.data() + (exponent[0] == '+' ? 1 : 0), exponent.data() + exponent.size(),
                  e);
  const Candidates c = candidates(d, e);
  std::string best = shortest(c.conventional, sign, digits, scale, value);
  if (static_cast<int>(best.size()) > width || best.empty()) {
    const std::string other = shortest(c.other, sign, digits, scale, value);
    if (!other.empty() && (best.empty() || other.size() < best.size())) best = other;
  }
  if (best.empty()) return {false, "", "has no spelling that reads back exactly"};
  return fits(best, width);
}

Spelling integer_spelling(long long value, int width) {
  return fits(std::to_string(value), width);
}

}  // namespace kem::records
