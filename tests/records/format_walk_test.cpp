// The walk of a format that reading and writing share: the parser's bounds on a format,
// and records written under a format read back under the same one, field for field and
// record for record.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "records/input_unit.h"
#include "records/output_unit.h"

namespace kem::records {
namespace {

// n groups nested around `inner`: "(((I2)))" for n = 3.
std::string groups(int n, const std::string& inner) {
  return std::string(static_cast<std::size_t>(n), '(') + inner +
         std::string(static_cast<std::size_t>(n), ')');
}
// A format of n nested groups: "((((I2))))" for n = 3.
std::string nested(int n, const std::string& inner) {
  return "(" + groups(n, inner) + ")";
}

TEST(FormatParser, RefusesFormatsBeyondItsBoundsNamingThem) {
  struct Row {
    int line;
    std::string format;
    const char* reason;  // empty: the format parses
  };
  const Row rows[] = {
      {__LINE__, nested(kMaxGroupNesting, "2I3"), ""},
      {__LINE__, nested(kMaxGroupNesting + 1, "2I3"), "groups nested more than 16 deep"},
      {__LINE__, nested(21, "I3"), "groups nested more than 16 deep"},
      // Side by side, groups are not nested.
      {__LINE__, "(" + groups(kMaxGroupNesting, "I1") + "," + groups(kMaxGroupNesting, "I1") + ")",
       ""},
      // One pass: group repeats multiply, literals count their characters, nX its positions.
      {__LINE__, "(1024(1024(I1)))", "in one pass"},
      {__LINE__, "(100(1000(I1)))", ""},
      {__LINE__, "(100000('ABCDEFGHIJK'))", "in one pass"},
      {__LINE__,
       "(100000X,100000X,100000X,100000X,100000X,100000X,100000X,100000X,"
       "100000X,100000X,100000X)",
       "in one pass"},
      {__LINE__,
       "(50000I1,50000I1,50000I1,50000I1,50000I1,50000I1,50000I1,50000I1,"
       "50000I1,50000I1,50000I1,50000I1,50000I1,50000I1,50000I1,50000I1,"
       "50000I1,50000I1,50000I1,50000I1,50000I1)",
       "in one pass"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << row.format);
    if (*row.reason == '\0') {
      EXPECT_NO_THROW(Format{row.format});
      continue;
    }
    try {
      Format format(row.format);
      ADD_FAILURE() << "parsed";
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("format \"" + row.format + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(row.reason), std::string::npos) << message;
    }
  }
}

TEST(FormatWalk, RecordsWrittenReadBackUnderTheSameFormat) {
  struct Row {
    int line;
    std::string format;
    int count;    // integer values 1..count, written, then read back
    int records;  // records the statement takes
  };
  const Row rows[] = {
      {__LINE__, "(3I4)", 3, 1},
      {__LINE__, "(I3,2(1X,I2))", 3, 1},
      // Reversion to the last top-level group, once and several times.
      {__LINE__, "(I3,2(1X,I2))", 5, 2},
      {__LINE__, "(I3,2(1X,I2))", 9, 4},
      {__LINE__, "(I3,(1X,I2,I3),I1)", 8, 3},
      // Groups inside groups, repeated, with reversion to the outer one.
      {__LINE__, "(1X,2(I2,3(1X,I3)),'|')", 8, 1},
      {__LINE__, "(1X,2(I2,3(1X,I3)),'|')", 20, 3},
      // Record breaks inside a repeated group.
      {__LINE__, "('>',2(I2,/,1X,I3))", 4, 3},
      {__LINE__, "(2(I2,/),I3)", 3, 3},
      // The statement ends at the first descriptor without a value.
      {__LINE__, "(I2,' AND ',I2,' OR ',I2)", 2, 1},
      // The deepest nesting a format may have, its innermost group repeated.
      {__LINE__, nested(kMaxGroupNesting - 1, "2(I4)"), 7, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << row.format);
    const Format format(row.format);
    std::vector<Value> values;
    for (int v = 1; v <= row.count; ++v) values.emplace_back(v);
    std::string text;
    EXPECT_EQ(render(format, values, text), row.records);

    InputUnit unit;
    unit.open_text(text + "99\r\n", "WALK.TXT");
    std::vector<int> read(static_cast<std::size_t>(row.count), 0);
    std::vector<Target> targets(read.begin(), read.end());
    EXPECT_TRUE(unit.read(format, targets));
    for (int v = 1; v <= row.count; ++v) EXPECT_EQ(read[static_cast<std::size_t>(v - 1)], v);
    // The read took exactly the records the write made.
    EXPECT_EQ(unit.line_number(), row.records);
  }
}

}  // namespace
}  // namespace kem::records
