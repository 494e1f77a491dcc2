// The first pass of a format laid out at parse time against the walk of the format: every
// write statement the laid-out pass renders gives the records, the record count and, for
// a refused value, the text before it, that the walk gives, whatever number of values it
// stops at.
#include "records/format_pass.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/format.h"
#include "records/output_unit.h"

namespace kem::records {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The output of a statement and how it ended.
struct Written {
  std::string out;
  int records = 0;
  std::string refusal;  // the message of a refused value
};

template <typename Render>
Written written(Render render_statement, const Format& format, const std::vector<Value>& values,
                std::size_t count) {
  Written w;
  w.out = "before|";  // a statement appends to what the record already holds
  try {
    w.records = render_statement(format, std::span<const Value>(values.data(), count), w.out);
  } catch (const std::invalid_argument& error) {
    w.refusal = error.what();
  }
  return w;
}

TEST(FormatPass, WritesWhatTheWalkOfTheFormatWritesForEveryNumberOfValues) {
  const std::string long_literal(40, '=');
  const std::string longest_literal(2000, '=');
  struct Row {
    int line;
    std::string format;
    bool laid_out;  // the pass is laid out (else every statement walks)
    std::vector<Value> values;
  };
  const Row rows[] = {
      // The results file's and the report's rows, with values every path of an E field
      // takes: zeros of both signs, ties, a three-digit exponent, values not finite.
      {__LINE__, "(1P,12(A1,E12.5))", true, {"\t", 1.5,     "\t", -0.0,     "\t", 0.0,
                                             "\t", -2.5e-7, "\t", 9.999995, "\t", 1e-40,
                                             "\t", 1e200,   "\t", kInf,     "\t", -kInf,
                                             "\t", kNaN,    "\t", 5e-324,   "\t", 123456.5}},
      {__LINE__,
       "(1X,A8,10(2X,1P,E11.3))",
       true,
       {"CS-137", 1.0f, -3.25e12f, 0.0f, 7.77e-30f, 1e-45f, 3.4e38f, -1.0f, 99.95f, 0.5f, 2.0f}},
      {__LINE__, "(1X,A8,10(2X,1P,E11.3))", true, {"A NUCLIDE NAME LONGER", 1.0, 2.0}},
      {__LINE__, "(1X,A8,10(2X,1P,E11.3))", true, {"", 1.0}},
      {__LINE__,
       "(A1,I5,1P,8(A1,E12.5))",
       true,
       {"\t", 1999, "\t", 0.25, "\t", -0.125, "\t", 3.0, "\t", 4.0}},
      // Asterisks for a negative value under 1P,E10.4; 0P,E10.4 drops the zero instead.
      {__LINE__, "(1X,A8,1X,12(1X,1P,E10.4))", true, {"U-238", 1.0, -1.0, 0.0, -0.0}},
      {__LINE__, "(12(1X,E10.4))", true, {1.0, -1.0, 0.0, -0.0, 0.5, -0.5}},
      // The scale factor changes inside a group: 1P for the E fields, 0P for the I field,
      // and in the second group the E field of the first time round is under 0P.
      {__LINE__,
       "(3(2(A1,1P,E12.5),A1,0P,I5))",
       true,
       {"\t", 1.0, "\t", 2.0, "\t", 3, "\t", 4.0, "\t", 5.0, "\t", 6}},
      {__LINE__, "(3(E12.5,1P))", true, {1.0, 2.0, 3.0}},
      // Blanks: nX at the end of the pass, before a record end, before the field at which
      // the statement stops, and more than one store of them.
      {__LINE__, "(2X,E12.5,5X)", true, {1.0}},
      {__LINE__, "(E12.5,3X,/,4X,E12.5)", true, {1.0, 2.0}},
      {__LINE__, "(5X,E12.5,7X,E12.5)", true, {1.0, 2.0}},
      {__LINE__, "(40X,E12.5,33X,A1,2X,'END')", true, {1.0, "\t"}},
      // Literals after the last value, a statement of no values, literals longer than one
      // store, and a pass too long to lay out.
      {__LINE__, "('A',I3,'B',2X,'C',I3,'D')", true, {1, 2}},
      {__LINE__, "(/,/,36X,'HEADING',/,36X,'-------')", true, {}},
      {__LINE__, "('" + long_literal + "',2X,'" + long_literal + "',1P,E12.5)", true, {1.0}},
      {__LINE__, "('" + longest_literal + "',E12.5)", false, {1.0}},
      // Fields the general rules edit: F, G, I, E under other scales or wider than a
      // layout, A without a width, and Aw of texts shorter and longer than w.
      {__LINE__,
       "(/,25X,'DEPTH (m) = ',F10.2,/,25X,'RUNOFF = ',1P,E10.2,F8.3)",
       true,
       {0.125, 1.0e5, -2.5}},
      {__LINE__,
       "(' COLL.',1P,10G10.3,3(/,26X,10G10.3))",
       true,
       {1.0, 0.0, -1e-5, 123.456, 1e10, kNaN, 0.5, 0.25, 2.0, 3.0, 4.0, 5.0}},
      {__LINE__,
       "(2P,E12.5,-1P,E12.5,0P,E20.10,E13.8,1P,E17.9)",
       true,
       {1.0, -2.0, 3.0, -4.0, 5.0}},
      {__LINE__, "(A,1X,A5,A3,A1,A2)", true, {"WHOLE TEXT", "AB", "LONGER", "", "\t"}},
      // More values than a pass: format reversion, written by the walk.
      {__LINE__, "(1P,E12.5,(2X,E11.4))", true, {1.0, 2.0, 3.0, 4.0}},
      // Values of the wrong kind: refused, the text before them written.
      {__LINE__, "(1P,E12.5,2X,A1,E12.5)", true, {1.0, 2.0, 3.0}},
      {__LINE__, "(1P,E12.5,3X,E12.5)", true, {1.0, "\t"}},
      {__LINE__, "('X',I5)", true, {1.0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const Format format(row.format);
    EXPECT_EQ(format.pass().laid_out, row.laid_out);
    for (std::size_t count = 0; count <= row.values.size(); ++count) {
      SCOPED_TRACE(count);
      const Written laid_out = written(render, format, row.values, count);
      const Written walked = written(render_walked, format, row.values, count);
      EXPECT_EQ(laid_out.out, walked.out);
      EXPECT_EQ(laid_out.records, walked.records);
      EXPECT_EQ(laid_out.refusal, walked.refusal);
    }
  }
}

}  // namespace
}  // namespace kem::records
