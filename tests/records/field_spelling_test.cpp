// The shortest spelling of a value in an input field: what a deck writer puts in the
// columns, read back with the field reader.
#include "records/field_spelling.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "records/input_unit.h"

namespace kem::records {
namespace {

std::uint32_t bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

float read_back(const std::string& text, int digits, int scale) {
  float v = 0.0f;
  std::string why;
  EXPECT_TRUE(read_real_field(text, digits, scale, v, why)) << text << ": " << why;
  return v;
}

struct Edit {
  int width;
  int digits;
  int scale;
};
constexpr Edit kF10{10, 0, 0};    // F10.0
constexpr Edit kRisk{11, 4, 1};   // 1P,E11.4
constexpr Edit kF8_3{8, 3, 0};    // F8.3: three implied decimals
constexpr Edit kNarrow{4, 0, 0};  // F4.0

TEST(FieldSpelling, WritesTheShortestTextThatReadsBackAsWritten) {
  struct Row {
    int line;
    float value;
    Edit edit;
    const char* expected;
  };
  const Row rows[] = {
      {__LINE__, 0.35f, kF10, "0.35"},
      {__LINE__, 40.0f, kF10, "40"},  // no implied decimals: no point needed
      {__LINE__, 5.0e6f, kF10, "5E6"},
      {__LINE__, 3.0e-5f, kF10, "3E-5"},
      {__LINE__, 1.5e9f, kF10, "1.5E9"},
      {__LINE__, -0.12f, kF10, "-0.12"},
      {__LINE__, 0.0f, kF10, "0"},
      {__LINE__, -0.0f, kF10, "-0"},  // the sign of a zero is kept
      {__LINE__, 2160.0f, kF10, "2160"},
      {__LINE__, 0.00043322f, kF10, "4.3322E-4"},   // shorter than 0.00043322
      {__LINE__, 0.13149464f, kF10, "0.13149464"},  // eight digits fill the field
      // The implied decimals of F8.3: a whole number needs its point (40 reads as 0.040).
      {__LINE__, 40.0f, kF8_3, "40."},
      {__LINE__, 2.5f, kF8_3, "2.5"},
      // Under 1P an exponent is written (2.5 without one reads as 0.25), and a point (the
      // last four digits of 17E-11 would be decimals).
      {__LINE__, 1.7e-10f, kRisk, "1.7E-10"},
      {__LINE__, 5.0e-10f, kRisk, "5.0E-10"},
      {__LINE__, 3.6f, kRisk, "3.6E0"},
      {__LINE__, 1.8922e-7f, kRisk, "1.8922E-7"},
      {__LINE__, 0.0f, kRisk, "0."},  // zero reads as zero under any scale, point or none
      {__LINE__, -0.0f, kF8_3, "-0."},
      // Where no usual spelling fits, a shorter one that still reads as written.
      {__LINE__, 0.123456789f, Edit{9, 0, 0}, ".12345679"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const Spelling s = real_spelling(row.value, row.edit.width, row.edit.digits, row.edit.scale);
    ASSERT_TRUE(s.fits) << s.why;
    EXPECT_EQ(s.text, row.expected);
    EXPECT_EQ(bits(read_back(s.text, row.edit.digits, row.edit.scale)), bits(row.value));
  }
}

TEST(FieldSpelling, RefusesAValueThatCannotBeWrittenExactlyInItsColumns) {
  struct Row {
    int line;
    float value;
    Edit edit;
    const char* why;
  };
  const Row rows[] = {
      // Too many digits: eight significant digits and an exponent need 12 columns.
      {__LINE__, 1.2345678e-5f, kF10, "needs 12 columns to be written exactly; the field has 10"},
      {__LINE__, 1.2345679e-10f, kRisk, "needs 13 columns to be written exactly; the field has 11"},
      // Too large for the width: 1234.5 in four columns.
      {__LINE__, 1234.5f, kNarrow, "needs 6 columns to be written exactly; the field has 4"},
      // Negative where the width has no room for the sign.
      {__LINE__, -0.1234f, Edit{5, 0, 0}, "needs 6 columns to be written exactly; the field has 5"},
      {__LINE__, -12345.0f, Edit{5, 0, 0},
       "needs 6 columns to be written exactly; the field has 5"},
      {__LINE__, std::numeric_limits<float>::quiet_NaN(), kF10, "is not a finite number"},
      {__LINE__, std::numeric_limits<float>::infinity(), kF10, "is not a finite number"},
      {__LINE__, -std::numeric_limits<float>::infinity(), kRisk, "is not a finite number"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const Spelling s = real_spelling(row.value, row.edit.width, row.edit.digits, row.edit.scale);
    EXPECT_FALSE(s.fits) << s.text;
    EXPECT_EQ(s.why, row.why);
  }
}

// A value that a field reads from text typed with the field's own rules (no exponent
// under 1P, no point under implied decimals, an exponent of a sign alone) may have no
// spelling that reads as written in its columns: refused, as any value that does not fit.
TEST(FieldSpelling, AValueTypedWithTheFieldsOwnRulesMayNotFitAsWritten) {
  struct Row {
    int line;
    const char* text;
    Edit edit;
    const char* expected;  // "" when it does not fit
  };
  const Row rows[] = {
      // 2.2100002 under 1P reads as 0.22100002, which as written needs 2.2100002E-1.
      {__LINE__, "  2.2100002", kRisk, ""},
      {__LINE__, "1.2345678-5", Edit{11, 0, 0}, ""},  // 1.2345678E-5 needs 12
      {__LINE__, "   25000", kF8_3, "25."},
      {__LINE__, "  2.5", kRisk, "2.5E-1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const float value = read_back(row.text, row.edit.digits, row.edit.scale);
    const Spelling s = real_spelling(value, row.edit.width, row.edit.digits, row.edit.scale);
    EXPECT_EQ(s.fits, *row.expected != '\0') << s.why;
    EXPECT_EQ(s.text, row.expected);
  }
}

TEST(FieldSpelling, IntegersFitTheirWidthWithTheirSign) {
  struct Row {
    int line;
    long long value;
    int width;
    const char* expected;  // "" when refused
  };
  const Row rows[] = {
      {__LINE__, 100, 5, "100"},     {__LINE__, -1, 5, "-1"},   {__LINE__, 10000, 5, "10000"},
      {__LINE__, -9999, 5, "-9999"}, {__LINE__, -10000, 5, ""}, {__LINE__, 123456, 5, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const Spelling s = integer_spelling(row.value, row.width);
    EXPECT_EQ(s.fits, *row.expected != '\0');
    EXPECT_EQ(s.text, row.expected);
    if (s.fits) {
      int v = 0;
      std::string why;
      ASSERT_TRUE(read_integer_field(s.text, v, why));
      EXPECT_EQ(v, row.value);
    }
  }
}

// Values of every magnitude a deck holds, as typed (few digits) and as computed (all nine):
// what is written reads back bit for bit in its field and at face value.
std::vector<float> spread_of_values() {
  std::vector<float> out;
  for (std::uint32_t b = 0x2E000000u; b < 0x50000000u; b += 0x000F4243u)
    out.push_back(std::bit_cast<float>(b));
  for (int e = -14; e <= 14; ++e)
    for (const char* k : {"1", "25", "137", "999", "12345", "3.1536"}) {
      const std::string text = std::string(k) + "e" + std::to_string(e);
      out.push_back(std::strtof(text.c_str(), nullptr));
    }
  return out;
}

TEST(FieldSpelling, EverySpellingReadsBackBitForBit) {
  const std::vector<float> values = spread_of_values();
  for (const Edit edit : {kF10, kRisk, kF8_3}) {
    int written = 0;
    for (const float v : values) {
      for (const float value : {v, -v}) {
        const Spelling s = real_spelling(value, edit.width, edit.digits, edit.scale);
        if (!s.fits) continue;
        ++written;
        SCOPED_TRACE(s.text);
        EXPECT_LE(static_cast<int>(s.text.size()), edit.width);
        EXPECT_EQ(bits(read_back(s.text, edit.digits, edit.scale)), bits(value));
        EXPECT_EQ(bits(read_back(s.text, 0, 0)), bits(value));
      }
    }
    EXPECT_GT(written, 100);
  }
}

}  // namespace
}  // namespace kem::records
