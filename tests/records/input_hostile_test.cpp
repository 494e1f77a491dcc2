// Input fields holding what no deck should: control characters, bytes of a binary file,
// a carriage return inside a line. A field that cannot be read still gives one plain line
// of text naming it, and the text of the field shows every byte.
#include <gtest/gtest.h>

#include <string>

#include "records/errors.h"
#include "records/input_unit.h"
#include "support/test_support.h"

namespace kem::records {
namespace {

TEST(HostileFields, BytesThatAreNotPrintableAreShownAsHex) {
  struct Row {
    int line;
    std::string field;
    bool integer;
    std::string why;
  };
  const Row rows[] = {
      {__LINE__, std::string("1.\t5"), false, "cannot read \"1.\\x095\" as a number"},
      {__LINE__, std::string("\x01\x02", 2), true, "cannot read \"\\x01\\x02\" as a number"},
      {__LINE__,
       std::string("12\0"
                   "3",
                   4),
       true, "cannot read \"12\\x003\" as a number"},
      {__LINE__, std::string("\xff\xfe"), false, "cannot read \"\\xff\\xfe\" as a number"},
      {__LINE__, std::string("  4\r5 "), false, "cannot read \"4\\x0d5\" as a number"},
      {__LINE__, std::string("1\"2"), true, "cannot read \"1\"2\" as a number"},
      // Bytes that are not printable do not hide a range error either.
      {__LINE__, std::string("1E40"), false,
       "cannot read \"1E40\" as a number: it lies outside the range of single precision"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    std::string why;
    int i = 0;
    float x = 0.0f;
    const bool read = row.integer ? read_integer_field(row.field, i, why)
                                  : read_real_field(row.field, 0, 0, x, why);
    EXPECT_FALSE(read);
    EXPECT_EQ(why, row.why);
  }
}

TEST(HostileFields, ABinaryRecordGivesOneLineNamingItsColumns) {
  const auto dir = test::make_run_directory("records-hostile");
  std::string bytes = "  1";
  bytes += std::string("\x00\x1b[2J\r", 6);  // a NUL, an escape sequence, a CR mid-line
  bytes += "\n";
  test::write_file(dir / "CARDS", bytes);
  InputUnit unit;
  unit.open(dir / "CARDS", "CARDS");
  static const Format kCard("(I3,I5)");
  int a = 0;
  int b = 0;
  try {
    unit.read(kCard, {a, b});
    FAIL() << "no error";
  } catch (const InputError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message, "CARDS: line 1, columns 4-8: cannot read \"\\x00\\x1b[2J\" as a number");
    EXPECT_EQ(message.find_first_of(std::string("\0\r\n\x1b", 4)), std::string::npos);
  }
}

}  // namespace
}  // namespace kem::records
