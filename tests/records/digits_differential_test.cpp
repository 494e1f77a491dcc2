// The short digit paths of the output editing against printf's exact decimal rounding
// (ties to even on the exact binary value), over millions of values drawn with a fixed
// seed: random bit patterns of every magnitude, report-range values, values next to
// decimal ties and to the roll-over to the next power of ten, and exact binary ties.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "records/digits.h"
#include "records/edit.h"
#include "records/laid_out_exponent.h"

namespace kem::records {
namespace {

// A value generator that mixes the kinds of values where a short path could go wrong.
class Values {
 public:
  double next() {
    switch (kind_(rng_)) {
      case 0: {  // any positive finite float, subnormals included
        std::uint32_t bits = static_cast<std::uint32_t>(rng_()) & 0x7fffffffu;
        if (bits >= 0x7f800000u) bits -= 0x7f800000u;
        if (bits == 0) bits = 1;
        return static_cast<double>(std::bit_cast<float>(bits));
      }
      case 1:  // the magnitudes a report shows
        return static_cast<double>(static_cast<float>(std::pow(10.0, uniform(-12.0, 12.0))));
      case 2:  // a decimal tie of 1..9 digits, and the floats around it
        return near(tie_value(), 3);
      case 3:  // just below a power of ten: the roll-over cases
        return near(rollover_value(), 3);
      case 4: {  // short binary fractions: many of them are exact decimal ties
        const auto m = static_cast<double>(rng_() % (1u << 24));
        const int shift = static_cast<int>(rng_() % 50) - 30;
        return m == 0.0 ? 1.0 : static_cast<double>(static_cast<float>(std::ldexp(m, shift)));
      }
      default: {  // doubles that are not floats, report range
        const double x = std::pow(10.0, uniform(-12.0, 12.0));
        const int ulps = static_cast<int>(rng_() % 5) - 2;
        return ulps_from(x, ulps);
      }
    }
  }

  // A value next to a tie of rounding to `decimals` decimals: (m + 1/2) x 10^-decimals
  // with m below 10^9, as a double or a float, moved by up to two ulps.
  double fixed_tie(int decimals) {
    const double m = static_cast<double>(rng_() % 1000000000u);
    return near((m + 0.5) / std::pow(10.0, decimals), 2);
  }

 private:
  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }

  // (m + 1/2) x 10^e with m of 1..9 digits: the value a rounding to that many digits
  // finds halfway.
  double tie_value() {
    const int digits = 1 + static_cast<int>(rng_() % 9);
    const auto low = static_cast<std::uint64_t>(std::pow(10.0, digits - 1));
    const std::uint64_t m = low + rng_() % (9 * low);
    const int e = static_cast<int>(rng_() % 41) - 25;
    return (static_cast<double>(m) + 0.5) * std::pow(10.0, e);
  }

  // 10^e x (1 - 0.5 x 10^-d): rounds up to the next power at d digits.
  double rollover_value() {
    const int d = 1 + static_cast<int>(rng_() % 9);
    const int e = static_cast<int>(rng_() % 41) - 25;
    return std::pow(10.0, e) * (1.0 - 0.5 * std::pow(10.0, -d));
  }

  // The float nearest x, moved by up to `spread` ulps either way; or the double itself.
  double near(double x, int spread) {
    const int ulps = static_cast<int>(rng_() % static_cast<unsigned>(2 * spread + 1)) - spread;
    if (rng_() % 4 == 0) return ulps_from(x, ulps);
    auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(x));
    bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(bits) + ulps);
    const float f = std::bit_cast<float>(bits);
    return f > 0.0f && std::isfinite(f) ? static_cast<double>(f) : 1.0;
  }

  static double ulps_from(double x, int ulps) {
    auto bits = std::bit_cast<std::uint64_t>(x);
    bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(bits) + ulps);
    return std::bit_cast<double>(bits);
  }

  std::mt19937_64 rng_{20261222};
  std::uniform_int_distribution<int> kind_{0, 5};
};

// printf's significant digits of x > 0: the digits of "%.*e" and its exponent.
std::string printf_significant(double x, int count, int& exponent) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", count - 1, x);
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  exponent = std::atoi(p + 1);
  return digits;
}

// printf's digits of x rounded to `decimals` decimals, point and leading zeros removed.
std::string printf_fixed(double x, int decimals) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  std::string digits;
  for (const char* p = buf; *p != '\0'; ++p)
    if (*p != '.' && !(digits.empty() && *p == '0')) digits += *p;
  return digits.empty() ? "0" : digits;
}

std::string fmt(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

// Significant digits 3 to 6 are those of the report's E and G fields (E11.2 to E12.5,
// G10.3, with and without 1P): each value takes one of them in turn and one more count of
// 1..9, the short path's whole range.
TEST(DigitPaths, SignificantDigitsMatchPrintfForEveryCountOfTheShortPath) {
  Values values;
  std::mt19937 pick(5);
  char digits[kMaxDigits];
  int failures = 0;
  for (int i = 0; i < 1000000 && failures < 10; ++i) {
    const double x = values.next();
    const int counts[] = {3 + i % 4, 1 + static_cast<int>(pick() % 9)};
    for (const int count : counts) {
      int want_exponent = 0;
      const std::string want = printf_significant(x, count, want_exponent);
      const int exponent = significant_digits(x, count, digits);
      const std::string got(digits, static_cast<std::size_t>(count));
      if (got != want || exponent != want_exponent) {
        ADD_FAILURE() << fmt(x) << " to " << count << " digits: " << got << "e" << exponent
                      << ", printf " << want << "e" << want_exponent;
        ++failures;
      }
    }
  }
}

// Decimals 0 to 6 are those of the report's F fields and of G10.3's F editing; 1P adds
// one.
TEST(DigitPaths, FixedDigitsMatchPrintfForTheReportsDecimals) {
  Values values;
  char digits[kMaxDigits];
  int failures = 0;
  for (int i = 0; i < 120000 && failures < 10; ++i) {
    const double any = values.next();
    for (int decimals = 0; decimals <= 7; ++decimals) {
      const double x = i % 2 == 0 ? values.fixed_tie(decimals) : any;
      if (x > 1e30) continue;  // no report field holds it; printf's buffer stays small
      const std::string want = printf_fixed(x, decimals);
      const int n = fixed_digits(x, decimals, digits);
      const std::string got(digits, static_cast<std::size_t>(n < 0 ? 0 : n));
      if (got != want) {
        ADD_FAILURE() << fmt(x) << " to " << decimals << " decimals: " << got << ", printf "
                      << want;
        ++failures;
      }
    }
  }
}

// Whole fields: 1P,Ew.d is printf's "%w.dE" for every float (two-digit exponents), and
// Fw.d is printf's "%#w.df" with the zero before the point dropped when only it does not fit.
TEST(DigitPaths, WholeFieldsOfTheReportMatchPrintf) {
  struct Field {
    int line;
    char kind;
    int width;
    int digits;
  };
  const Field fields[] = {
      {__LINE__, 'E', 12, 5}, {__LINE__, 'E', 11, 4}, {__LINE__, 'E', 11, 3},
      {__LINE__, 'E', 11, 2}, {__LINE__, 'E', 10, 4}, {__LINE__, 'F', 10, 6},
      {__LINE__, 'F', 8, 5},  {__LINE__, 'F', 8, 4},  {__LINE__, 'F', 7, 3},
      {__LINE__, 'F', 6, 2},  {__LINE__, 'F', 5, 1},  {__LINE__, 'F', 4, 0},
  };
  Values values;
  std::string got;
  int failures = 0;
  for (int i = 0; i < 50000 && failures < 10; ++i) {
    double x = values.next();
    if (i % 2 == 1) x = -x;
    for (const Field& f : fields) {
      char buf[128];
      std::string want;
      got.clear();
      if (f.kind == 'E') {
        edit_exponent(x, f.width, f.digits, 1, got);
        std::snprintf(buf, sizeof buf, "%*.*E", f.width, f.digits, x);
        want = buf;
        if (want.size() > static_cast<std::size_t>(f.width)) want.assign(f.width, '*');
      } else {
        if (std::fabs(x) > 1e30) continue;
        edit_fixed(x, f.width, f.digits, 0, got);
        std::snprintf(buf, sizeof buf, "%#*.*f", f.width, f.digits, x);
        want = buf;
        if (want.size() == static_cast<std::size_t>(f.width) + 1 && f.digits > 0) {
          const std::size_t zero = want[0] == '-' ? 1 : 0;
          if (want[zero] == '0') want.erase(zero, 1);
        }
        if (want.size() > static_cast<std::size_t>(f.width)) want.assign(f.width, '*');
      }
      if (got != want) {
        SCOPED_TRACE(f.line);
        ADD_FAILURE() << fmt(x) << " as " << f.kind << f.width << "." << f.digits << ": \"" << got
                      << "\", printf \"" << want << "\"";
        ++failures;
      }
    }
  }
}

// E fields from a layout worked out once against put_exponent, which works each field
// out anew: for every value the layout writes, the same characters. The descriptors are
// the report's and the results file's under 0P and 1P, the narrowest and widest fields a
// layout takes, the most significant digits it takes, and those it leaves to put_exponent
// (2P, -1P, eight digits, wider than 16, asterisks for a negative value).
TEST(DigitPaths, LaidOutExponentFieldsMatchTheFieldsWorkedOutAnew) {
  struct Field {
    int line;
    int width;
    int digits;
    int scale;
    bool laid_out;  // the layout writes both signs
  };
  const Field fields[] = {
      {__LINE__, 12, 5, 1, true},  {__LINE__, 11, 4, 1, true},   {__LINE__, 11, 3, 1, true},
      {__LINE__, 10, 2, 1, true},  {__LINE__, 12, 5, 0, true},   {__LINE__, 11, 4, 0, true},
      {__LINE__, 10, 4, 0, true},  {__LINE__, 9, 4, 0, false},   {__LINE__, 16, 7, 0, true},
      {__LINE__, 16, 6, 1, true},  {__LINE__, 7, 0, 1, true},    {__LINE__, 7, 1, 0, true},
      {__LINE__, 10, 4, 1, false}, {__LINE__, 16, 7, 1, false},  {__LINE__, 17, 5, 1, false},
      {__LINE__, 12, 5, 2, false}, {__LINE__, 12, 5, -1, false}, {__LINE__, 5, 1, 0, false},
      {__LINE__, 4, 3, 1, false},  {__LINE__, 6, 1, 0, false},
  };
  std::vector<double> special = {0.0,
                                 -0.0,
                                 1.0,
                                 9.9999995,
                                 0.099999995,
                                 1e99,
                                 9.99999e98,
                                 1e-99,
                                 1.5e-100,
                                 2.5e120,
                                 5e-324,
                                 std::numeric_limits<double>::denorm_min() * 12345,
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
  Values values;
  int failures = 0;
  int written = 0;
  for (const Field& f : fields) {
    SCOPED_TRACE(f.line);
    const ExponentLayout layout = lay_out_exponent(f.width, f.digits, f.scale);
    if (f.laid_out) {
      EXPECT_GE(layout.start[0], 0);
      EXPECT_GE(layout.start[1], 0);
    } else {
      EXPECT_TRUE(layout.start[0] < 0 || layout.start[1] < 0);
    }
    for (int i = 0; i < 60000 + static_cast<int>(special.size()) && failures < 10; ++i) {
      double x = i < static_cast<int>(special.size()) ? special[static_cast<std::size_t>(i)]
                                                      : values.next();
      if (i % 3 == 1) x = -x;
      char laid_out[kMaxField + kPutRoom];
      char anew[kMaxField + kPutRoom];
      const char* end = put_laid_out_exponent(x, layout, laid_out);
      if (end == nullptr) continue;  // put_exponent writes it
      ++written;
      const std::string got(laid_out, static_cast<std::size_t>(end - laid_out));
      std::string want;
      if (std::isfinite(x)) {
        want.assign(anew, static_cast<std::size_t>(
                              put_exponent(x, f.width, f.digits, f.scale, anew) - anew));
      } else {
        want = "(not finite)";
      }
      if (got != want) {
        ADD_FAILURE() << fmt(x) << " as E" << f.width << "." << f.digits << " under " << f.scale
                      << "P: \"" << got << "\", worked out anew \"" << want << "\"";
        ++failures;
      }
    }
  }
  EXPECT_GT(written, 500000);  // the layouts write nearly every value
}

// The exact conversions that back the short paths, where those give up: ties, more than
// nine digits, powers beyond 10^44, the largest and smallest doubles.
TEST(DigitPaths, ExactConversionsMatchPrintf) {
  struct Case {
    int line;
    double x;
    int count;
  };
  const Case cases[] = {
      {__LINE__, 0.125, 2},         {__LINE__, 2.5, 1},    {__LINE__, 12345.0, 4},
      {__LINE__, 1.0 / 3.0, 17},    {__LINE__, 1e-320, 5}, {__LINE__, 1.7976931348623157e308, 9},
      {__LINE__, 9.9999995e-40, 7}, {__LINE__, 5e-324, 1}, {__LINE__, 0.1, 30},
  };
  char digits[kMaxDigits];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    int want_exponent = 0;
    const std::string want = printf_significant(c.x, c.count, want_exponent);
    int exponent = significant_digits(c.x, c.count, digits);
    EXPECT_EQ(std::string(digits, static_cast<std::size_t>(c.count)), want);
    EXPECT_EQ(exponent, want_exponent);
    exponent = exact_significant_digits(c.x, c.count, digits);
    EXPECT_EQ(std::string(digits, static_cast<std::size_t>(c.count)), want);
    EXPECT_EQ(exponent, want_exponent);
    if (c.x < 1e30) {
      const int n = exact_fixed_digits(c.x, c.count, digits);
      EXPECT_EQ(std::string(digits, static_cast<std::size_t>(n)), printf_fixed(c.x, c.count));
    }
  }
}

}  // namespace
}  // namespace kem::records
