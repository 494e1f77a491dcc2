// The records layer against gfortran's formatted I/O: a generated Fortran program writes
// every case with the same bit patterns, and each record must match ours byte for byte.
// Input fields are read both ways where the Fortran runtime's grammar agrees with ours.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "records/input_unit.h"
#include "records/output_unit.h"
#include "support/test_support.h"

namespace kem::records {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// Values and their Fortran spelling.

struct Val {
  // The kind says which one of the fields below holds the value; the others stay zero or empty.
  // The helpers that follow fill a Val by position, so the order of the fields here and in those
  // helpers must stay the same.
  enum class Kind { f32, f64, integer, text } kind;
  float f = 0.0f;
  double d = 0.0;
  long long i = 0;
  std::string s;
};
Val f32(float v) {
  return {Val::Kind::f32, v, 0.0, 0, {}};
}
Val f64(double v) {
  return {Val::Kind::f64, 0.0f, v, 0, {}};
}
// The value is held as a long long, but the Fortran side gets it cast to 32 bits. It must
// therefore lie in the 32-bit range, or the two sides would edit different numbers.
Val i32(long long v) {
  return {Val::Kind::integer, 0.0f, 0.0, v, {}};
}
Val txt(std::string v) {
  return {Val::Kind::text, 0.0f, 0.0, 0, std::move(v)};
}
// Reaches values by bit pattern where a decimal literal would leave doubt: bits(1) is the smallest
// positive denormal and bits(0x80000001u) its negative.
float bits(std::uint32_t b) {
  return std::bit_cast<float>(b);
}

// Fortran reads -2147483648 as a minus sign applied to 2147483648, which does not fit a default
// integer, so the smallest value is spelled as a difference. This is not a rare case: it is the
// bit pattern of -0.0f, one of the floats tested.
std::string fortran_int32(std::int32_t v) {
  if (v == INT32_MIN) return "(-2147483647-1)";
  return std::to_string(v);
}
// The suffix _8 gives the literal the 64-bit kind; without it the digits would be taken as a
// default integer and overflow. The smallest value needs the same detour as in the 32-bit
// spelling.
std::string fortran_int64(std::int64_t v) {
  if (v == INT64_MIN) return "(-9223372036854775807_8-1_8)";
  return std::to_string(v) + "_8";
}
// Builds a character expression in which a tab becomes CHAR(9), joined to the quoted stretches
// around it with the // operator. A, tab, B gives 'A'//CHAR(9)//'B'. The flag open tells whether a
// quoted stretch still needs its closing quote.
std::string fortran_text(std::string_view s) {
  // The loop would give no text at all for an empty string, and the expression would then be
  // missing from the write list or the assignment.
  if (s.empty()) return "''";
  std::string out;
  bool open = false;
  for (const char c : s) {
    if (c == '\t') {
      if (open) out += "'";
      if (!out.empty()) out += "//";
      out += "CHAR(9)";
      open = false;
      continue;
    }
    if (!open) {
      if (!out.empty()) out += "//";
      out += "'";
      open = true;
    }
    out += c;
    // A quote inside a Fortran character constant is written twice, so it's becomes 'it''s'.
    if (c == '\'') out += '\'';
  }
  if (open) out += "'";
  return out;
}
// Reals are passed as the integer with the same bits and turned back by TRANSFER, so no decimal
// conversion comes between the two sides. That also covers infinities, NaN and -0.0. The second
// argument only sets the result type: 0.0 for single, 0.0D0 for double precision.
std::string fortran_value(const Val& v) {
  switch (v.kind) {
    case Val::Kind::f32:
      return "TRANSFER(" + fortran_int32(std::bit_cast<std::int32_t>(v.f)) + ",0.0)";
    case Val::Kind::f64:
      return "TRANSFER(" + fortran_int64(std::bit_cast<std::int64_t>(v.d)) + ",0.0D0)";
    case Val::Kind::integer:
      return fortran_int32(static_cast<std::int32_t>(v.i));
    case Val::Kind::text:
      return fortran_text(v.s);
  }
  return {};
}
Value to_value(const Val& v) {
  switch (v.kind) {
    case Val::Kind::f32:
      return Value(v.f);
    case Val::Kind::f64:
      return Value(v.d);
    case Val::Kind::integer:
      return Value(v.i);
    case Val::Kind::text:
      // The Value is built from a view of v.s, not from a string of its own; the tests below keep
      // the Val alive until the rendering is done.
      return Value(std::string_view(v.s));
  }
  return Value(0);
}
// Reals are shown in hexadecimal as well as in decimal, because neighbouring floats from nextafter
// can look the same in the stream's default six digits.
std::string describe(const Val& v) {
  std::ostringstream o;
  switch (v.kind) {
    case Val::Kind::f32:
      o << "float " << std::hexfloat << v.f << std::defaultfloat << " (" << v.f << ")";
      break;
    case Val::Kind::f64:
      o << "double " << std::hexfloat << v.d << std::defaultfloat << " (" << v.d << ")";
      break;
    case Val::Kind::integer:
      o << "int " << v.i;
      break;
    case Val::Kind::text:
      o << "text \"" << v.s << "\"";
      break;
  }
  return o.str();
}
// Doubles the quotes so that a format with literals survives as one constant: ('X',/) becomes
// '(''X'',/)'. Other characters go through unchanged; unlike fortran_text, a tab gets no special
// spelling.
std::string fortran_literal(std::string_view s) {  // a format as a character constant
  std::string out = "'";
  for (const char c : s) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// ---------------------------------------------------------------------------------------
// The cases.

// Floats that test rounding at the last digit, roll-over to the next power, the limits
// of single precision, denormals, ties and the bounds where G switches between F and E.
std::vector<float> hard_floats() {
  // Used both as a test value and, further down, as the direction in which nextafter looks for the
  // upper neighbour.
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> v = {
      0.0f,
      -0.0f,
      1.0f,
      -1.0f,
      1.2345f,
      -1.2345f,
      0.5f,
      12.5f,
      2.5f,
      3.5f,
      0.125f,
      0.375f,
      0.1f,
      0.09999f,
      0.099995f,
      0.0999999f,
      0.09995f,
      0.0995f,
      9.99995f,
      9.9999f,
      9.99999f,
      99.9998f,
      99.95f,
      99.949f,
      999.5f,
      999.4999f,
      9.995f,
      0.9995f,
      0.99995f,
      1000.0f,
      123456.0f,
      1.0e-5f,
      1.16e-6f,
      3.14159265f,
      -2.71828f,
      1.0e10f,
      1.0e30f,
      FLT_MAX,
      -FLT_MAX,
      FLT_MIN,
      -FLT_MIN,
      bits(1),
      bits(0x80000001u),
      1.0e-40f,
      5.0e-39f,
      0.05f,
      0.95f,
      0.995f,
      9.5f,
      1234.5678f,
      65536.0f,
      1.0e-10f,
      0.0625f,
      0.15f,
      0.25f,
      0.35f,
      -0.001f,
      -0.0004f,
      -0.004f,
      7.0f,
      0.0005f,
      1.0e38f,
      3.4e38f,
      1.0e-38f,
      99999.5f,
      1.0e5f,
      -99.999f,
      0.00000116f,
      1.5e-3f,
      100.0f,
      10.0f,
      0.01f,
      inf,
      -inf,
      std::numeric_limits<float>::quiet_NaN(),
      1.0e-30f,
      8.5f,
      -8.5f,
      0.45f,
      1.0e7f,
      16777216.0f,
      5.0e-5f,
      4.9999e-5f,
      1.234565f,
      1.234575f,
      2.0e-45f,
      1.0e-45f,
  };
  // Neighbours of the G bounds and of powers of ten.
  for (const float x : {0.09995f, 999.5f, 99.95f, 9.995f, 0.1f, 1.0f, 10.0f, 1.0e5f}) {
    // Each bound gets the float just below it and the one just above it, so a rounding decision
    // that is off by one unit in the last place shows up on one of the two sides.
    v.push_back(std::nextafter(x, 0.0f));
    v.push_back(std::nextafter(x, inf));
  }
  // A spread of patterns over the whole exponent range.
  std::mt19937 rng(20261222);
  // The mask clears the lowest exponent bit. The exponent field can then never be all ones, so no
  // pattern is an infinity or a NaN, while the sign and the fraction stay random. The seed is
  // fixed and the sequence of mt19937 is set by the standard, so the cases are the same on every
  // run.
  for (int k = 0; k < 60; ++k) v.push_back(bits(static_cast<std::uint32_t>(rng()) & 0xFF7FFFFFu));
  return v;
}

// The order of this list is also the order of the output file: the Fortran program and the test
// both take the formats in the outer loop and the values in the inner one. Each format must write
// exactly one record per value, since later results are found by counting records.
const char* const kRealFormats[] = {
    "(E12.5)",     "(1P,E12.5)",  "(E11.4)",    "(1P,E11.4)", "(1P,E11.3)", "(1P,E10.3)",
    "(E10.3)",     "(1P,E8.2)",   "(E8.2)",     "(E6.1)",     "(1P,E9.4)",  "(E15.8)",
    "(1P,E15.8)",  "(1P,E5.1)",   "(E9.2)",     "(1P,E12.2)", "(F10.2)",    "(F8.2)",
    "(F8.5)",      "(F4.0)",      "(F3.0)",     "(F7.3)",     "(F6.2)",     "(F10.6)",
    "(F4.2)",      "(F2.0)",      "(F1.0)",     "(F5.1)",     "(F10.0)",    "(F20.10)",
    "(1P,F10.3)",  "(1P,F8.2)",   "(F50.5)",    "(G10.3)",    "(1P,G10.3)", "(G12.5)",
    "(1P,G12.5)",  "(G11.4)",     "(G8.2)",     "(G6.1)",     "(1P,G6.1)",  "(G15.7)",
    "(1P,G9.2)",   "(G10.1)",     "(0P,E12.5)", "(1P,E10.4)", "(2P,E12.4)", "(3P,E13.4)",
    "(-1P,E12.4)", "(-2P,E12.5)", "(2P,E8.1)",
};

// The last entry is 0.1 rounded to single precision and widened again, which is a different double
// from the 0.1 earlier in the list. 4.9e-324 is the smallest positive denormal.
std::vector<double> hard_doubles() {
  return {1.0e100,        -1.0e100, 1.2345e-120, 9.99995e99, 1.0e-99,
          9.9999999e-100, 0.1,      12.5,        1.0 / 3.0,  2.5e-300,
          1.0e308,        4.9e-324, 999.5,       0.09995,    static_cast<double>(0.1f)};
}
const char* const kDoubleFormats[] = {"(E12.5)", "(1P,E12.5)", "(1P,E11.4)", "(F10.2)",
                                      "(G10.3)", "(1P,G10.3)", "(E10.3)"};

std::vector<long long> hard_ints() {
  return {0,     1,     -1,     9,     10,     99,         100,           -99, -100,
          12345, 99999, 100000, -9999, -10000, 2147483647, -2147483648LL, 42,  -7};
}
// The widths go up to 11 columns, just enough for -2147483648. Under I10 that value no longer fits
// and the field is filled with asterisks, while 2147483647 still fits exactly.
const char* const kIntFormats[] = {"(I5)", "(I1)", "(I2)", "(I3)", "(I10)", "(I11)"};

// A statement with its values, of which there may be none. The line is where the case stands in
// the source and is used to name it in a failure.
struct Case {
  int line;
  std::string format;
  std::vector<Val> values;
};

// Whole statements: literals, spacing, record breaks, groups, reversion, early ends.
std::vector<Case> statement_cases() {
  const Val tab = txt("\t");
  // The value lists are often shorter or longer than one pass of the format on purpose. With more
  // values the format starts again in a new record: (3I4) with seven integers writes three records
  // holding 3, 3 and 1 of them.
  std::vector<Case> c = {
      {__LINE__, "(1P,12(A1,E12.5))", {tab, f32(1.5f), tab, f32(-2.25e-7f)}},
      {__LINE__,
       "(/,/,9X,'ANNUAL SOIL LOSS IS     ',1P,E11.4,' KG/M^2, OR',/,9X,'SURFACE EROSION RATE "
       "IS ',E11.4,' M/YR')",
       {f32(0.1234f), f32(5.6e-5f)}},
      {__LINE__, "(G10.3)", {f32(12.5f)}},
      {__LINE__, "(1P,G10.3)", {f32(123456.0f)}},
      {__LINE__, "(1P,10(A1,E12.5))", {}},
      {__LINE__, "(12('*'),'COW''S MILK',50('-'))", {}},
      {__LINE__, "('\"',A1,1P,E12.5)", {tab, f32(0.0f)}},
      {__LINE__, "(A1,1P,E12.5,'\"')", {tab, f32(0.0f)}},
      {__LINE__, "(A1,I5)", {tab, i32(-1)}},
      {__LINE__, "(/,/,20X,20A4)", {}},
      {__LINE__, "(/,/,20X,20A4)", {txt("TITL"), txt("E OF"), txt(" RUN")}},
      {__LINE__, "(1X,A8,1X,9(2X,1P,E11.4))", {txt("CO-60   "), f32(1.0f), f32(-3.0e-12f)}},
      {__LINE__, "(1X,A8,1X,9(2X,1P,E11.4))", {txt("CO-60   ")}},
      {__LINE__, "(I5,2X)", {i32(3)}},
      {__LINE__, "(I5,2X,I5)", {i32(3)}},
      {__LINE__, "(I5,2X,'END')", {i32(3)}},
      {__LINE__, "(3X,'A',2X)", {}},
      {__LINE__, "(//)", {}},
      {__LINE__, "(///,'X')", {}},
      {__LINE__, "('X',/)", {}},
      {__LINE__, "(3I4)", {i32(1), i32(2), i32(3), i32(4), i32(5), i32(6), i32(7)}},
      {__LINE__, "(' N=',3I4)", {i32(1), i32(2), i32(3), i32(4), i32(5)}},
      {__LINE__, "(1X,2(I3,1X),'/')", {i32(1), i32(2), i32(3), i32(4), i32(5)}},
      {__LINE__,
       "(' HEAD',I3,2(1X,I2),' TAIL')",
       {i32(1), i32(2), i32(3), i32(4), i32(5), i32(6), i32(7), i32(8)}},
      {__LINE__,
       "(I3,2(1X,I2),3(' Z',I1))",
       {i32(1), i32(2), i32(3), i32(4), i32(5), i32(6), i32(7), i32(8), i32(9), i32(1)}},
      {__LINE__,
       "(1X,I2,2(1X,2(I2,'.')))",
       {i32(1), i32(2), i32(3), i32(4), i32(5), i32(6), i32(7), i32(8), i32(9), i32(10)}},
      {__LINE__,
       "(F6.2,1P,2(E10.3),0P,F6.2)",
       {f32(1.5f), f32(2.5f), f32(3.5f), f32(4.5f), f32(5.5f), f32(6.5f), f32(7.5f)}},
      {__LINE__, "(1P,E10.3,2(F8.3))", {f32(1.5f), f32(2.5f), f32(3.5f)}},
      {__LINE__,
       "(/,'X',11X,1P,10G10.3,3(/,26X,1P,10G10.3))",
       {f32(1.0f), f32(0.05f), f32(123.0f), f32(0.0f), f32(99.96f), f32(1.0e5f), f32(0.1f),
        f32(-4.0f), f32(1.0e-3f), f32(2.0f), f32(3.0f), f32(4.0f)}},
      {__LINE__,
       "(/,'X',11X,1P,10G10.3,/,(26X,1P,10G10.3))",
       {f32(1.0f),  f32(2.0f),  f32(3.0f),  f32(4.0f),  f32(5.0f),  f32(6.0f),
        f32(7.0f),  f32(8.0f),  f32(9.0f),  f32(10.0f), f32(11.0f), f32(12.0f),
        f32(13.0f), f32(14.0f), f32(15.0f), f32(16.0f), f32(17.0f), f32(18.0f),
        f32(19.0f), f32(20.0f), f32(21.0f), f32(22.0f), f32(23.0f), f32(24.0f)}},
      {__LINE__,
       "(1P,3(A1,E12.5))",
       {tab, f32(1.0f), tab, f32(2.0f), tab, f32(3.0f), tab, f32(4.0f), tab, f32(5.0f)}},
      {__LINE__,
       "(3(2(A1,1P,E12.5),A1,0P,I5))",
       {tab, f32(1.0f), tab, f32(2.0f), tab, i32(3),    tab, f32(4.0f), tab, f32(5.0f),
        tab, i32(6),    tab, f32(7.0f), tab, f32(8.0f), tab, i32(9),    tab, f32(10.0f)}},
      {__LINE__,
       "(A1,1P,E12.5,A1,0P,I5,1P,2(A1,E12.5))",
       {tab, f32(1.0f), tab, i32(70), tab, f32(2.0f), tab, f32(3.0f)}},
      {__LINE__,
       "(A,'|',A3,'|',A8,'|',A1,'|')",
       {txt("ABC"), txt("CO-60"), txt("CO-60"), txt("XYZ")}},
      {__LINE__, "(A,'|',A)", {txt(""), txt("it's")}},
      {__LINE__, "(20A4)", {txt("ABCD"), txt("EFGH"), txt("    "), txt("IJ  ")}},
      {__LINE__,
       "(8A1,2X,A)",
       {txt("C"), txt("O"), txt("-"), txt("6"), txt("0"), txt(" "), txt(" "), txt(" "),
        txt("END")}},
      {__LINE__, "(1X,A20,5X,1P,10G10.3)", {txt("LEAFY VEGETABLES"), f32(0.0f), f32(12.5f)}},
      {__LINE__, "(9X,'A',13X,1P,E11.4,'B',/,9X,'C',0P,F8.2,'D')", {f32(1.0f), f32(2.0f)}},
      {__LINE__, "(2X,5(1X,F4.1))", {f32(1.0f), f32(-2.0f), f32(99.94f), f32(99.96f)}},
      {__LINE__, "(1P,E11.4,1X,E11.4,0P,1X,E11.4)", {f32(1.0f), f32(2.0f), f32(3.0f)}},
      {__LINE__, "(1P,2E11.4/1X,2E11.4)", {f32(1.0f), f32(2.0f), f32(3.0f), f32(4.0f)}},
      {__LINE__, "(1PE11.4,3X,1PE11.4)", {f32(1.0f), f32(2.0f)}},
      {__LINE__, "(4(1X,F6.2),4X)", {f32(1.0f), f32(2.0f)}},
      {__LINE__, "(12F6.2)", {f32(1.0f), f32(-2.0f), f32(123.456f)}},
      {__LINE__, "(2X,12F6.2)", {f32(1.0f), f32(-2.0f), f32(1000.0f)}},
      {__LINE__, "(I2,1X,I2,1X,24(F3.0),2X)", {i32(1), i32(31), f32(0.0f), f32(9.5f), f32(-1.0f)}},
      {__LINE__, "(10E11.4)", {f32(1.0f), f32(-1.0f), f32(0.0f)}},
      {__LINE__, "(3E11.4)", {f32(1.0f), f32(-1.0f), f32(0.0f), f32(5.0f)}},
      {__LINE__, "(1P,E11.4,2(1X,E11.4),0P,/,F8.2)", {f32(1.0f), f32(2.0f), f32(3.0f)}},
      {__LINE__, "(' X',5X)", {}},
      {__LINE__, "(1X,'A',1X,/,2X)", {}},
  };
  return c;
}

// ---------------------------------------------------------------------------------------
// Input cases.

struct InputCase {
  int line;
  std::string format;  // one data descriptor (possibly with a scale factor)
  std::string field;
  bool integer;
  // The description's grammar is stricter than the runtime here: we must reject the
  // field whatever gfortran does.
  bool stricter;
};

std::vector<InputCase> input_cases() {
  std::vector<InputCase> cases;
  const char* const real_fields[] = {
      "",
      "          ",
      "12",
      "  12      ",
      "1.5E-3",
      "   1.5E-3",
      "1.5e-3",
      "1.5D-3",
      "1.5d+3",
      "1.5-3",
      "1.5+3",
      "-1.5-3",
      "+2.5",
      "-2.5",
      "2.5",
      ".5",
      "5.",
      "1 2 3",
      " 1. 5E 3",
      "123",
      "1234",
      "0",
      "-0",
      "-0.0",
      "1.16E-06",
      "0.00000116",
      "1E-50",
      "1E-45",
      "1E-40",
      "3.4028235E38",
      "1E38",
      "1.17549435E-38",
      "16777217",
      "0.1",
      "0.3",
      "1E0",
      "12E1",
      "12E-1",
      "9999999999",
      "1.2.3",
      "40O.",
      "1.5E",
      "1.5E+",
      "1.5F3",
      "1-",
      "1.5-",
      "123456789012345678901234",
      "0.000000000000000000000000000000000000000000001",
      "1.000000059604644775390625",
      "1.00000005960464477539062500001",
  };
  // The formats differ in what they do to the same text. A field without a decimal point takes its
  // decimals from the format, so 123 reads as 12.3 under F5.1. Without an exponent, the scale
  // factor counts too: 12 under 1P,F10.0 reads as 1.2.
  const char* const real_formats[] = {"(F10.0)",    "(F5.1)",  "(F6.2)",
                                      "(1P,E11.4)", "(E11.4)", "(1P,F10.0)"};
  for (const char* f : real_formats)
    for (const char* s : real_fields) cases.push_back({__LINE__, f, s, false, false});
  // Above the range of single precision: an input error here, Infinity in gfortran.
  for (const char* s : {"1E40", "-1E39", "3.4028236E38", "1D99"})
    cases.push_back({__LINE__, "(F10.0)", s, false, true});
  // Outside the grammar although some runtimes read them.
  for (const char* s : {"INF", "Infinity", "NaN", "-inf", "+", "-", ".", "1,5", "1\t5", "\t1", "+.",
                        "-.E1", "E5", "--1"})
    cases.push_back({__LINE__, "(F10.0)", s, false, true});
  const char* const int_fields[] = {"",           "   42",       "-17",        "+5",          "1 2",
                                    "2147483647", "-2147483648", "2147483648", "99999999999", "1.0",
                                    "1E3",        "A1",          "- 5"};
  // I12 is wide enough to keep these fields whole, the longest of them having eleven characters. A
  // narrower format would cut digits off and hide the limits of the 32-bit range that the list
  // probes.
  for (const char* s : int_fields) cases.push_back({__LINE__, "(I12)", s, true, false});
  for (const char* s : {"+", "-", "1,2", "\t3"}) cases.push_back({__LINE__, "(I5)", s, true, true});
  return cases;
}

// ---------------------------------------------------------------------------------------
// The Fortran program.

std::string float_array(const std::vector<float>& v) {
  // Writes the bit patterns eight to a source line. The comma goes before the continuation mark,
  // and as 0 is a multiple of 8 the first value also starts on a line of its own.
  std::string s;
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (k > 0) s += ",";
    if (k % 8 == 0) s += " &\n    ";
    s += fortran_int32(std::bit_cast<std::int32_t>(v[k]));
  }
  return s;
}

// The program's output has a fixed order that the tests depend on: one record for each single
// field (floats, then doubles, then integers), then the statement cases, each after a line @@,
// then a last @@ and one line per input case. A change to this order has to be made in the tests
// as well.
std::string build_program(const std::vector<float>& floats, const std::vector<double>& doubles,
                          const std::vector<long long>& ints, const std::vector<Case>& cases,
                          const std::vector<InputCase>& inputs) {
  std::ostringstream p;
  // The variable s receives each input field in turn and pads it with blanks. A field longer than
  // its 64 characters would be cut off.
  p << "program records_cases\n  implicit none\n  integer :: i, j, ios, k\n  real :: x\n"
       "  character(len=64) :: s\n";
  p << "  integer(4), parameter :: fb(" << floats.size() << ") = [" << float_array(floats) << "]\n";
  p << "  integer(8), parameter :: db(" << doubles.size() << ") = [";
  for (std::size_t k = 0; k < doubles.size(); ++k)
    p << (k ? "," : "") << " &\n    " << fortran_int64(std::bit_cast<std::int64_t>(doubles[k]));
  p << "]\n  integer(4), parameter :: ib(" << ints.size() << ") = [";
  for (std::size_t k = 0; k < ints.size(); ++k)
    p << (k ? "," : "") << " &\n    " << fortran_int32(static_cast<std::int32_t>(ints[k]));
  p << "]\n";
  // The type given inside the brackets lets constants of different lengths stand in one array by
  // padding them to 24 characters. Blanks after the closing parenthesis of a format do no harm,
  // but a format longer than 24 characters would lose its end.
  auto format_array = [&](const char* name, const auto& formats) {
    const std::size_t n = std::size(formats);
    p << "  character(len=24), parameter :: " << name << "(" << n << ") = [character(len=24) :: ";
    for (std::size_t k = 0; k < n; ++k)
      p << (k ? "," : "") << " &\n    " << fortran_literal(formats[k]);
    p << "]\n";
  };
  format_array("rf", kRealFormats);
  format_array("df", kDoubleFormats);
  format_array("nf", kIntFormats);
  p << "  open(10, file='out.txt', status='replace', form='formatted')\n";
  p << "  do j = 1, size(rf)\n    do i = 1, size(fb)\n"
       "      write(10, rf(j)) transfer(fb(i), 0.0)\n    end do\n  end do\n";
  p << "  do j = 1, size(df)\n    do i = 1, size(db)\n"
       "      write(10, df(j)) transfer(db(i), 0.0d0)\n    end do\n  end do\n";
  p << "  do j = 1, size(nf)\n    do i = 1, size(ib)\n"
       "      write(10, nf(j)) ib(i)\n    end do\n  end do\n";
  for (const Case& c : cases) {
    // A statement may write several records, blank ones among them, so its end cannot be found by
    // counting. The marker line separates the cases, which means that no case may itself write a
    // record consisting of @@.
    p << "  write(10, '(A)') '@@'\n  write(10, " << fortran_literal(c.format) << ")";
    for (std::size_t k = 0; k < c.values.size(); ++k)
      p << (k ? ", " : " ") << "&\n    " << fortran_value(c.values[k]);
    p << "\n";
  }
  // This marker ends the last statement case and also tells the input test where its results
  // begin.
  p << "  write(10, '(A)') '@@'\n";
  for (const InputCase& c : inputs) {
    p << "  s = " << fortran_text(c.field) << "\n";
    // The field is read from exactly its own columns (an internal record as wide as the
    // field would be), the rest of s being blanks.
    if (c.integer) {
      // With iostat a failed read sets ios instead of stopping the program. Either branch writes
      // exactly one line, which keeps the results in step with the cases. I0 prints without
      // padding, the same text as std::to_string.
      p << "  read(s, " << fortran_literal(c.format) << ", iostat=ios) k\n"
        << "  if (ios /= 0) then\n    write(10, '(A)') 'ERR'\n  else\n"
        << "    write(10, '(I0)') k\n  end if\n";
    } else {
      // The result is written as its bits in eight hexadecimal digits, so 1.0 gives 3F800000. The
      // comparison is then exact and tells -0.0 from 0.0.
      p << "  read(s, " << fortran_literal(c.format) << ", iostat=ios) x\n"
        << "  if (ios /= 0) then\n    write(10, '(A)') 'ERR'\n  else\n"
        << "    write(10, '(Z8.8)') transfer(x, 0)\n  end if\n";
    }
  }
  p << "  close(10)\nend program records_cases\n";
  return p.str();
}

bool have_gfortran() {
  return std::system("command -v gfortran > /dev/null 2>&1") == 0;
}

// Renders a statement and turns each CR LF into LF to match the text read from gfortran's file.
// Only a CR directly before an LF is dropped; a lone one stays and would show as a difference.
std::string render_lf(const std::string& format, std::span<const Value> values) {
  std::string out;
  render(Format(format), values, out);
  std::string lf;
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (out[k] == '\r' && k + 1 < out.size() && out[k + 1] == '\n') continue;
    lf += out[k];
  }
  return lf;
}

// A blank line gives an empty string, so blank records still count, while a newline at the very
// end adds no extra entry. "A\n\nB\n" gives A, an empty string and B.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The Fortran program is built and run once for the whole suite, and its output is shared through
// static members because every test gets a new fixture object. The tests only read this shared
// state, so they can run in any order or alone.
class GfortranDifferential : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!have_gfortran()) return;
    floats_ = hard_floats();
    doubles_ = hard_doubles();
    ints_ = hard_ints();
    cases_ = statement_cases();
    inputs_ = input_cases();
    const fs::path dir = test::make_run_directory("records-gfortran");
    test::write_file(dir / "cases.f90", build_program(floats_, doubles_, ints_, cases_, inputs_));
    // The change of directory happens in the shell that system starts, so out.txt and the logs
    // land in the run directory and the test process stays where it is. The && chain gives a
    // nonzero status if either the build or the run fails.
    const std::string cmd = "cd '" + dir.string() +
                            "' && gfortran -O0 -ffree-line-length-none -o cases cases.f90 "
                            "> build.log 2>&1 && ./cases > run.log 2>&1";
    if (std::system(cmd.c_str()) != 0) {
      // The failure is only noted here; SetUp then fails each test with this message before its
      // body runs.
      failure_ = "the generated Fortran program failed; see " + dir.string();
      return;
    }
    lines_ = split_lines(test::read_file(dir / "out.txt"));
  }
  void SetUp() override {
    if (!have_gfortran()) GTEST_SKIP() << "gfortran is not installed: differential test skipped";
    ASSERT_TRUE(failure_.empty()) << failure_;
  }

  static inline std::vector<float> floats_;
  static inline std::vector<double> doubles_;
  static inline std::vector<long long> ints_;
  static inline std::vector<Case> cases_;
  static inline std::vector<InputCase> inputs_;
  static inline std::vector<std::string> lines_;
  static inline std::string failure_;

  // Line index of the first statement case.
  static std::size_t statements_start() {
    // Works because each pair of format and value takes one record. The doubles, for example, take
    // 7 times 15, or 105 records, and the integers 6 times 18, or 108.
    return std::size(kRealFormats) * floats_.size() + std::size(kDoubleFormats) * doubles_.size() +
           std::size(kIntFormats) * ints_.size();
  }
};

TEST_F(GfortranDifferential, SingleFieldsMatchRecordForRecord) {
  std::size_t line = 0;
  int compared = 0;
  auto check = [&](const char* format, const Val& v) {
    // Inside the lambda this assertion returns from the lambda only, so the loops below go on.
    // When the output is too short, every further pair reports a failure instead of reading past
    // the end.
    ASSERT_LT(line, lines_.size());
    const Value value = to_value(v);
    const std::string ours = render_lf(format, std::span<const Value>(&value, 1));
    // split_lines has removed the newline that our rendered record still carries, so it is put
    // back for the comparison.
    EXPECT_EQ(ours, lines_[line] + "\n") << format << " of " << describe(v);
    // The position moves on after a mismatch too, so one wrong field does not shift the pairs that
    // follow.
    ++line;
    ++compared;
  };
  for (const char* f : kRealFormats)
    for (const float x : floats_) check(f, f32(x));
  for (const char* f : kDoubleFormats)
    for (const double x : doubles_) check(f, f64(x));
  for (const char* f : kIntFormats)
    for (const long long n : ints_) check(f, i32(n));
  // Guards against value or format lists that have become empty or very short, with which the
  // loops would pass after comparing next to nothing.
  EXPECT_GT(compared, 3000);
}

TEST_F(GfortranDifferential, WholeStatementsMatch) {
  std::size_t line = statements_start();
  for (const Case& c : cases_) {
    SCOPED_TRACE("case at line " + std::to_string(c.line) + ": " + c.format);
    ASSERT_LT(line, lines_.size());
    // If the marker is not here, the count of single-field records no longer agrees with the file.
    // The test stops, since later comparisons would pair the wrong cases.
    ASSERT_EQ(lines_[line], "@@");
    ++line;
    std::string theirs;
    while (line < lines_.size() && lines_[line] != "@@") theirs += lines_[line++] + "\n";
    std::vector<Value> values;
    for (const Val& v : c.values) values.push_back(to_value(v));
    EXPECT_EQ(render_lf(c.format, values), theirs);
  }
}

TEST_F(GfortranDifferential, InputFieldsReadAlike) {
  // The last marker precedes the input results.
  std::size_t last_marker = lines_.size();
  for (std::size_t k = lines_.size(); k-- > 0;)
    if (lines_[k] == "@@") {
      last_marker = k;
      break;
    }
  ASSERT_LT(last_marker, lines_.size());
  std::size_t line = last_marker + 1;
  ASSERT_EQ(lines_.size() - line, inputs_.size());
  for (const InputCase& c : inputs_) {
    SCOPED_TRACE("input case at line " + std::to_string(c.line) + ": " + c.format + " \"" +
                 c.field + "\"");
    const std::string& theirs = lines_[line++];
    // This stays as the result when the reader below returns false, and matches the word the
    // Fortran program writes for a failed read.
    std::string ours = "ERR";
    const Format format(c.format);
    const FormatItem* data = nullptr;
    int scale = 0;
    // The field readers take width, digits and scale separately, so these are picked out of the
    // parsed format. (1P,E11.4) gives scale 1, width 11 and 4 digits; without a P the scale stays
    // 0.
    for (const FormatItem& item : format.items()) {
      if (item.kind == FormatItem::Kind::scale) scale = item.scale;
      if (item.kind == FormatItem::Kind::data) data = &item;
    }
    ASSERT_NE(data, nullptr);
    std::string field = c.field;
    // Pads or cuts the field to the width of the descriptor, the same columns gfortran reads from
    // s. Under F5.1 the text 1.5E-3 becomes 1.5E- on both sides.
    field.resize(static_cast<std::size_t>(data->width), ' ');
    std::string why;
    if (c.integer) {
      int k = 0;
      if (read_integer_field(field, k, why)) ours = std::to_string(k);
    } else {
      float x = 0.0f;
      if (read_real_field(field, data->digits, scale, x, why)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", std::bit_cast<std::uint32_t>(x));
        ours = hex;
      }
    }
    // For these fields gfortran's result appears only in the failure message; what counts is that
    // our reader refuses the field.
    if (c.stricter) {
      EXPECT_EQ(ours, "ERR") << "gfortran reads " << theirs;
    } else {
      EXPECT_EQ(ours, theirs);
    }
  }
}

}  // namespace
}  // namespace kem::records
