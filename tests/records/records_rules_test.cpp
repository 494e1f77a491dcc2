// The editing rules of the records layer, worked out by hand: what the report and the
// results file rely on even where gfortran is not installed to compare with.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "records/errors.h"
#include "records/input_unit.h"
#include "records/output_unit.h"
#include "records/results_file.h"
#include "support/test_support.h"

namespace kem::records {
namespace {

std::string rendered(const char* format, std::vector<Value> values) {
  std::string out;
  render(Format(format), values, out);
  return out;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(OutputEditing, RendersEachItemAsTheReportExpects) {
  struct Row {
    int line;
    const char* format;
    std::vector<Value> values;
    std::string expected;
  };
  const Row rows[] = {
      // Literals: doubled apostrophes, repeat counts, a double quote.
      {__LINE__, "('IT''S',3('*'))", {}, "IT'S***\r\n"},
      {__LINE__, "(1X,A4,'\"')", {"AB"}, "   AB\"\r\n"},  // a short text stands right
      // Aw keeps the leftmost w characters; a bare A the whole text.
      {__LINE__, "(A3,'|',A)", {"ABCDE", "XY"}, "ABC|XY\r\n"},
      // nX moves the position; blanks only where something follows in the record.
      {__LINE__, "(I5,2X)", {42}, "   42\r\n"},
      {__LINE__, "(I2,3X,I2)", {1, 2}, " 1    2\r\n"},
      // Slashes: n slashes between items give n-1 empty records.
      {__LINE__, "('A',//,'B')", {}, "A\r\n\r\nB\r\n"},
      {__LINE__, "('A',/,'B')", {}, "A\r\nB\r\n"},
      // Integers, negative values, overflow to asterisks.
      {__LINE__, "(I4,I4)", {-12, 0}, " -12   0\r\n"},
      {__LINE__, "(I3)", {1234}, "***\r\n"},
      {__LINE__, "(I2)", {-10}, "**\r\n"},
      // F editing: rounding of the exact binary value, ties to even, kept sign of zero.
      {__LINE__, "(F4.0)", {12.5f}, " 12.\r\n"},
      {__LINE__, "(F4.0)", {13.5f}, " 14.\r\n"},
      {__LINE__, "(F6.2)", {-0.001f}, " -0.00\r\n"},
      {__LINE__, "(F5.2)", {123.456f}, "*****\r\n"},
      {__LINE__, "(F5.3)", {0.25f}, "0.250\r\n"},
      // E editing with and without a scale factor.
      {__LINE__, "(E12.5)", {1234.5f}, " 0.12345E+04\r\n"},
      {__LINE__, "(1P,E12.5)", {1234.5f}, " 1.23450E+03\r\n"},
      {__LINE__, "(1P,E11.4)", {9.99995f}, " 1.0000E+01\r\n"},
      {__LINE__, "(1P,E12.5)", {0.0f}, " 0.00000E+00\r\n"},
      {__LINE__, "(1P,E12.5)", {-2.5e-30f}, "-2.50000E-30\r\n"},
      // A scale factor multiplies F output.
      {__LINE__, "(1P,F8.3)", {1.5f}, "  15.000\r\n"},
      // G editing: zero, the switch to E, and the rounding that moves a value up.
      {__LINE__, "(G10.3)", {0.0f}, "  0.00    \r\n"},
      {__LINE__, "(G10.3)", {99.9998f}, "  100.    \r\n"},
      {__LINE__, "(G10.3)", {1.5f}, "  1.50    \r\n"},
      {__LINE__, "(G10.3)", {0.05f}, " 0.500E-01\r\n"},
      {__LINE__, "(G10.3)", {12345.0f}, " 0.123E+05\r\n"},
      // Values that are not finite: spelled out, shortened, or asterisks.
      {__LINE__, "(F10.3)", {kInf}, "  Infinity\r\n"},
      {__LINE__, "(F10.3)", {-kInf}, " -Infinity\r\n"},
      {__LINE__, "(F3.0)", {kInf}, "Inf\r\n"},
      {__LINE__, "(F2.0)", {kInf}, "**\r\n"},
      {__LINE__, "(1P,E12.5)", {kNaN}, "         NaN\r\n"},
      // Reversion to the last top-level group, with the scale factor still in force.
      {__LINE__, "(A3,2(I3))", {"AB", 1, 2, 3, 4}, " AB  1  2\r\n  3  4\r\n"},
      {__LINE__, "(1P,2E11.3)", {1.0f, 2.0f, 3.0f}, "  1.000E+00  2.000E+00\r\n  3.000E+00\r\n"},
      // The write ends at the first data item without a value, after the literals before it.
      {__LINE__, "(I3,' X',I3,' Y')", {1}, "  1 X\r\n"},
      // Repeat counts on descriptors and groups.
      {__LINE__, "(3I2)", {1, 2, 3}, " 1 2 3\r\n"},
      {__LINE__, "(2(A1,I1))", {"a", 1, "b", 2}, "a1b2\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << row.format);
    EXPECT_EQ(rendered(row.format, row.values), row.expected);
  }
}

TEST(OutputEditing, EmptyRecordsFromSlashesWithoutValues) {
  // A format whose values run out after a skip writes its records empty, without blanks.
  EXPECT_EQ(rendered("(/,/,20X,20A4)", {}), "\r\n\r\n\r\n");
}

TEST(ResultsFile, OpensAndClosesWithQuoteRecords) {
  OutputUnit unit;
  write_results_opening(unit);
  ValueList row;
  row.push_tabbed(1.5f);
  row.push_tabbed(2);
  static const Format kRow("(A1,1P,E12.5,A1,I5)");
  unit.write(kRow, row);
  write_results_closing(unit);
  EXPECT_EQ(unit.buffer(), "\"\t 0.00000E+00\r\n\t 1.50000E+00\t    2\r\n\t 0.00000E+00\"\r\n");
}

TEST(InputFields, ReadUnderTheNumberGrammar) {
  struct Row {
    int line;
    const char* text;
    int digits;
    int scale;
    bool ok;
    float expected;
  };
  const Row rows[] = {
      {__LINE__, "       1.5", 0, 0, true, 1.5f},
      {__LINE__, "          ", 0, 0, true, 0.0f},   // a field of blanks is 0
      {__LINE__, "   1 5    ", 0, 0, true, 15.0f},  // blanks anywhere are ignored
      {__LINE__, "   15", 2, 0, true, 0.15f},       // implied decimals
      {__LINE__, "  1.5E2", 0, 0, true, 150.0f},
      {__LINE__, "  1.5d2", 0, 0, true, 150.0f},
      {__LINE__, "   1.5+2", 0, 0, true, 150.0f},  // sign and digits after the mantissa
      {__LINE__, "   1.5-2", 0, 0, true, 0.015f},
      {__LINE__, "-.5", 0, 0, true, -0.5f},
      {__LINE__, "       2.5", 0, 1, true, 0.25f},  // 1P divides a field without exponent
      {__LINE__, "   2.5E+00", 0, 1, true, 2.5f},   // ... and leaves one with an exponent
      {__LINE__, "0.00000116", 0, 1, true, 1.16e-07f},
      {__LINE__, "1E-50", 0, 0, true, 0.0f},  // underflow reads as its nearest value
      {__LINE__, "1.2.3", 0, 0, false, 0.0f},
      {__LINE__, "1E", 0, 0, false, 0.0f},
      {__LINE__, "1E+", 0, 0, false, 0.0f},
      {__LINE__, "+", 0, 0, false, 0.0f},
      {__LINE__, ".", 0, 0, false, 0.0f},
      {__LINE__, "INF", 0, 0, false, 0.0f},
      {__LINE__, "NaN", 0, 0, false, 0.0f},
      {__LINE__, "1,5", 0, 0, false, 0.0f},
      {__LINE__, "1\t5", 0, 0, false, 0.0f},
      {__LINE__, "1E40", 0, 0, false, 0.0f},  // beyond single precision
      {__LINE__, "-1E40", 0, 0, false, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": \"" << row.text << "\"");
    float value = -99.0f;
    std::string why;
    EXPECT_EQ(read_real_field(row.text, row.digits, row.scale, value, why), row.ok) << why;
    if (row.ok) {
      EXPECT_FLOAT_EQ(value, row.expected);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(InputFields, IntegersTakeASignAndDigitsOnly) {
  struct Row {
    int line;
    const char* text;
    bool ok;
    int expected;
  };
  const Row rows[] = {
      {__LINE__, "   12", true, 12}, {__LINE__, "  -12", true, -12},
      {__LINE__, "     ", true, 0},  {__LINE__, " + 7 ", true, 7},
      {__LINE__, "  1.5", false, 0}, {__LINE__, "    +", false, 0},
      {__LINE__, "  1E2", false, 0}, {__LINE__, "99999999999", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": \"" << row.text << "\"");
    int value = -99;
    std::string why;
    EXPECT_EQ(read_integer_field(row.text, value, why), row.ok) << why;
    if (row.ok) {
      EXPECT_EQ(value, row.expected);
    }
  }
}

class InputUnitTest : public testing::Test {
 protected:
  InputUnit open_with(std::string_view text) {
    const auto dir = test::make_run_directory("records-input");
    test::write_file(dir / "CARDS", text);
    InputUnit unit;
    unit.open(dir / "CARDS", "CARDS");
    return unit;
  }
};

TEST_F(InputUnitTest, LfAndCrLfLinesReadAlikeAndShortLinesReadAsBlanks) {
  for (const char* text : {"ABC     12\n7\n", "ABC     12\r\n7\r\n"}) {
    SCOPED_TRACE(text);
    InputUnit unit = open_with(text);
    static const Format kCard("(A8,I2,F5.0)");
    char name[8];
    int count = -1;
    float value = -1.0f;
    ASSERT_TRUE(unit.read(kCard, {Target(name, sizeof name), count, value}));
    EXPECT_EQ(std::string(name, 8), "ABC     ");
    EXPECT_EQ(count, 12);
    EXPECT_EQ(value, 0.0f);
    static const Format kShort("(2X,I5)");
    ASSERT_TRUE(unit.read(kShort, {count}));
    EXPECT_EQ(count, 0);  // "7" stands in column 1, which 2X skips
    EXPECT_FALSE(unit.read(kShort, {count}));
  }
}

TEST_F(InputUnitTest, ASlashReadsTheNextRecord) {
  InputUnit unit = open_with("1\n2\n");
  static const Format kTwo("(I1,/,I1)");
  int a = 0;
  int b = 0;
  ASSERT_TRUE(unit.read(kTwo, {a, b}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(unit.line_number(), 2);
}

TEST_F(InputUnitTest, ErrorsNameTheFileLineColumnsAndText) {
  InputUnit unit = open_with("    1\n  1.2.3   \n");
  static const Format kCard("(I5)");
  static const Format kReal("(F10.0)");
  int n = 0;
  float x = 0.0f;
  ASSERT_TRUE(unit.read(kCard, {n}));
  try {
    unit.read(kReal, {x});
    FAIL() << "no error";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()),
              "CARDS: line 2, columns 1-10: cannot read \"1.2.3\" as a number");
  }
  try {
    unit.read_required(kCard, {n}, "the deck ends before the risk cards of nuclide 3");
    FAIL() << "no error";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()),
              "CARDS: line 3: the deck ends before the risk cards of nuclide 3");
  }
}

TEST(InputUnit, AMissingFileIsAnInputErrorNamingIt) {
  InputUnit unit;
  const auto dir = test::make_run_directory("records-missing");
  EXPECT_THROW(unit.open(dir / "NOPE", "NOPE"), InputError);
}

}  // namespace
}  // namespace kem::records
