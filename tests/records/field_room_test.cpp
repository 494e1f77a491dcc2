// Records assembled in place: a statement longer than the writer's buffer, fields wider
// than the blanks written in one store, long literals, skips and texts. Each record must
// be what the same fields give one at a time.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "records/output_unit.h"

namespace kem::records {
namespace {

std::string rendered(const std::string& format, const std::vector<Value>& values) {
  std::string out;
  render(Format(format), values, out);
  return out;
}

// Without its record end.
std::string field(const std::string& format, const Value& value) {
  std::string out = rendered(format, {value});
  out.resize(out.size() - 2);
  return out;
}

const std::vector<float> kValues = {0.0f,    -0.0f, 1.5f,      -9.99995f, 1.0e-30f,
                                    2.5e21f, -0.1f, 123456.7f, 7.0e-39f,  3.4e38f};

TEST(FieldsInPlace, WideFieldsAreTheNarrowOnesWithMoreBlanks) {
  struct Row {
    int line;
    const char* narrow;  // a 12-wide field
    const char* wide;    // the same descriptor, wider: %d is the width
  };
  const Row rows[] = {
      {__LINE__, "(1P,E12.5)", "(1P,E%d.5)"},
      {__LINE__, "(E12.5)", "(E%d.5)"},
      {__LINE__, "(1P,E12.3)", "(1P,E%d.3)"},
  };
  for (const Row& row : rows) {
    for (int width : {13, 31, 32, 33, 40, 300, 512}) {
      char wide[32];
      std::snprintf(wide, sizeof wide, row.wide, width);
      for (float v : kValues) {
        SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << wide << " " << v);
        EXPECT_EQ(field(wide, v),
                  std::string(static_cast<std::size_t>(width - 12), ' ') + field(row.narrow, v));
      }
    }
  }
  // Zero and other values with more digits than one integer holds.
  EXPECT_EQ(field("(1P,E40.30)", 0.0f), "    0." + std::string(30, '0') + "E+00");
  EXPECT_EQ(field("(E40.30)", -0.0f), "   -0." + std::string(30, '0') + "E+00");
  EXPECT_EQ(field("(1P,E51.21)", 0.0f),
            std::string(24, ' ') + "0." + std::string(21, '0') + "E+00");
  EXPECT_EQ(field("(1P,E16.9)", 0.5f), " 5.000000000E-01");
  EXPECT_EQ(field("(E16.9)", 0.5f), " 0.500000000E+00");
  // Beyond the widest field edited: asterisks.
  EXPECT_EQ(field("(1P,E513.5)", 1.5f), std::string(513, '*'));
}

TEST(FieldsInPlace, AStatementLongerThanTheBufferIsItsFieldsInOrder) {
  struct Row {
    int line;
    const char* statement;  // one group repeated over the values
    const char* one;        // the group for one value
    bool tabbed;            // a tab before each value
    std::string text;       // a text before each value
  };
  const std::string long_name(300, 'N');
  const Row rows[] = {
      {__LINE__, "(1P,400(A1,E12.5))", "(1P,A1,E12.5)", true, ""},
      {__LINE__, "(400(2X,A8,1P,E11.3))", "(2X,A8,1P,E11.3)", false, "CS-137  "},
      {__LINE__, "(400(40X,A,E12.5,'|'))", "(40X,A,E12.5,'|')", false, "NAME"},
      {__LINE__, "(400(300X,A,E12.5))", "(300X,A,E12.5)", false, long_name},
      {__LINE__, "(400(A300,F8.2))", "(A300,F8.2)", false, "X"},
      {__LINE__, "(400(A3,G10.3))", "(A3,G10.3)", false, "ABCDE"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << row.statement);
    std::vector<Value> all;
    std::string expected;
    for (int i = 0; i < 400; ++i) {
      const float v = kValues[static_cast<std::size_t>(i) % kValues.size()] * static_cast<float>(i);
      const Value text = row.tabbed ? Value("\t") : Value(std::string_view(row.text));
      all.push_back(text);
      all.push_back(v);
      std::string one = rendered(row.one, {text, v});
      one.resize(one.size() - 2);
      expected += one;
    }
    EXPECT_EQ(rendered(row.statement, all), expected + "\r\n");
  }
}

TEST(FieldsInPlace, LongLiteralsAndSkipsStandWhereTheyAre) {
  const std::string literal(600, 'L');
  EXPECT_EQ(rendered("(I2,'" + literal + "',I2)", {1, 2}), " 1" + literal + " 2\r\n");
  EXPECT_EQ(rendered("(I2,33X,I2,257X,I2,600X,I2)", {1, 2, 3, 4}),
            " 1" + std::string(33, ' ') + " 2" + std::string(257, ' ') + " 3" +
                std::string(600, ' ') + " 4\r\n");
  // Skips that nothing follows in the record are not written.
  EXPECT_EQ(rendered("(I2,600X)", {1}), " 1\r\n");
}

}  // namespace
}  // namespace kem::records
