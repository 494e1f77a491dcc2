// The climate file: choice by option, reading with its echo, errors, and the rescaling of
// the rainfall to the annual precipitation.
#include "hydrology/climate_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "hydrology/climate_test_file.h"
#include "records/errors.h"
#include "support/test_support.h"

namespace kem {
namespace {

using test::ClimateText;

// Holds what one run of the climate reader fills: the year's values, the input unit and the
// report. Tests write a small climate file, let read_climate_file load it into a Reading, and then
// check the stored values, the echo in the report buffer or the error raised. The rescaling tests
// pass the same year and report on to rescale_rainfall, which must come second because it works on
// the hourly values just read.
struct Reading {
  std::unique_ptr<ClimateYear> year = std::make_unique<ClimateYear>();
  records::InputUnit unit;
  records::OutputUnit report;
};

// Writes `text` as the file of `option` into a fresh directory and reads it.
void read_text(std::string_view test, int option, const std::string& text, Reading& r) {
  auto dir = test::make_run_directory(test);
  // The name comes from the same option the reader is given, so the text lands where the reader
  // looks. The names themselves are pinned only by the option test below.
  test::write_file(dir / std::string(climate_file_for(option).file_name), text);
  read_climate_file(dir, option, r.unit, r.report, *r.year);
}

TEST(ClimateFile, OptionChoosesFileAndLabel) {
  struct Row {
    int line;
    int option;
    const char* file;
    const char* label;
  };
  // Options 1 to 4 have their own file; 5 and numbers outside the range fall to the user's file.
  // Labels are blank-padded to 15 characters, and the padding shows in the echo.
  const Row rows[] = {
      {__LINE__, 1, "INFIL.HS", "HUMID SOUTH    "},
      {__LINE__, 2, "INFIL.HN", "HUMID NORTH    "},
      {__LINE__, 3, "INFIL.AS", "ARID SOUTH     "},
      {__LINE__, 4, "INFIL.AN", "ARID NORTH     "},
      {__LINE__, 5, "INFIL.INP", "USER DEFINED   "},
      {__LINE__, 0, "INFIL.INP", "USER DEFINED   "},
      {__LINE__, -1, "INFIL.INP", "USER DEFINED   "},
      {__LINE__, 99, "INFIL.INP", "USER DEFINED   "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(climate_file_for(row.option).file_name, row.file);
    EXPECT_EQ(climate_file_for(row.option).label, row.label);
  }
}

TEST(ClimateFile, ReadsImpliedDecimalsAndEchoesEveryRecord) {
  // Sunshine 123 reads 12.3 under F5.1, temperature 525 reads 5.25 under F6.2; a later
  // record for the same day replaces the earlier one; the end record's text is not read.
  std::string text = "  123  4.5" + std::string(50, ' ') + "\n";
  // One record per day: the day, then six-column temperatures by month. A written decimal point
  // overrides the implied one, so -1.50 stays -1.5.
  for (int d = 1; d <= 31; ++d) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%2d", d);
    text += std::string(buf) + "   525 -1.50" + "\n";
  }
  // Month in columns 1-2, day in 4-5, then 24 hours of three columns from column 7: 15 characters
  // and 63 blanks make the full 78.
  text += " 3  7   1  2  3" + std::string(63, ' ') + "\n";
  // Stops after hour 4. Hour 1 must fall from 1 back to 0, which shows that the whole day is
  // replaced and not merged.
  text += " 3  7   0  0  0 40\n";
  text += "99 xx this rest is not a number\n";
  Reading r;
  read_text("climate-read", 5, text, r);
  EXPECT_EQ(r.year->sunshine[1], 12.3f);
  EXPECT_EQ(r.year->sunshine[2], 4.5f);
  EXPECT_EQ(r.year->sunshine[3], 0.0f);
  EXPECT_EQ(r.year->temperature[1][17], 5.25f);
  EXPECT_EQ(r.year->temperature[2][31], -1.5f);
  EXPECT_EQ(r.year->rainfall[3][7][1], 0.0f);
  EXPECT_EQ(r.year->rainfall[3][7][4], 40.0f);
  EXPECT_FALSE(r.unit.is_open());

  const std::string& out = r.report.buffer();
  EXPECT_NE(out.find(" INFIL FILE:   USER DEFINED   \r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\n       12.3     4.5     0.0"), std::string::npos);
  EXPECT_NE(out.find("\r\n   17     5.25  -1.50   0.00   0.00"), std::string::npos);
  // The replaced record still appears in the echo, although its values are gone from the year.
  EXPECT_NE(out.find("\r\n  3  7   1.  2.  3.  0."), std::string::npos);
  EXPECT_NE(out.find("\r\n  3  7   0.  0.  0. 40.  0."), std::string::npos);
}

TEST(ClimateFile, ThirtiethOfFebruaryIsStoredAndEchoedButNotScaled) {
  ClimateText c;
  // Accepted because the day is checked against 1 to 31 whatever the month.
  c.rain(2, 30, {{5, 500}});
  c.rain(3, 1, {{5, 20}, {6, 30}});
  Reading r;
  read_text("climate-feb30", 5, c.text(), r);
  EXPECT_EQ(r.year->rainfall[2][30][5], 500.0f);
  // Echo fields are four characters wide, so 500. fills its field and touches the 0. before it.
  EXPECT_NE(r.report.buffer().find("  2 30   0.  0.  0.  0.500."), std::string::npos);

  // 0.5 m is the annual precipitation and 0.0001 turns tenths of mm into m. Hour 5 becomes 20 x
  // 0.0001 / 0.005 x 0.5 = 0.2 m.
  rescale_rainfall(0.5f, 0.0001f, *r.year, r.report);
  // Only the valid days make up the total: 50 tenths of mm, 5 mm.
  EXPECT_FLOAT_EQ(r.year->rainfall_total, 0.005f);
  EXPECT_FLOAT_EQ(r.year->rainfall[3][1][5], 0.2f);
  EXPECT_FLOAT_EQ(r.year->rainfall[3][1][6], 0.3f);
  EXPECT_EQ(r.year->rainfall[2][30][5], 500.0f);  // outside the year: left as read
}

TEST(ClimateFile, RescaledRainfallIsTheSameWhenEveryValueIsDoubled) {
  ClimateText single;
  ClimateText doubled;
  // Month, day, hour and rain in tenths of mm.
  const int values[][4] = {{1, 3, 7, 12}, {4, 20, 13, 55}, {7, 4, 16, 300}, {12, 31, 24, 1}};
  for (const auto& v : values) {
    single.rain(v[0], v[1], {{v[2], v[3]}, {v[2] - 1, 3 * v[3] / 2}});
    // The halved product is doubled after its integer division: 55 gives 82 and 164, while 3 x 110
    // / 2 would give 165 and break the exact ratio.
    doubled.rain(v[0], v[1], {{v[2], 2 * v[3]}, {v[2] - 1, 2 * (3 * v[3] / 2)}});
  }
  Reading a;
  Reading b;
  read_text("climate-single", 1, single.text(), a);
  read_text("climate-double", 1, doubled.text(), b);
  rescale_rainfall(0.83f, 0.0001f, *a.year, a.report);
  rescale_rainfall(0.83f, 0.0001f, *b.year, b.report);
  for (const auto& v : values) {
    SCOPED_TRACE(v[1]);
    // Exact equality holds because a factor of two changes only the exponent of a float, so sums
    // and quotients round alike.
    EXPECT_EQ(a.year->rainfall[v[0]][v[1]][v[2]], b.year->rainfall[v[0]][v[1]][v[2]]);
    EXPECT_EQ(a.year->rainfall[v[0]][v[1]][v[2] - 1], b.year->rainfall[v[0]][v[1]][v[2] - 1]);
  }
  float total = 0.0f;
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= kDaysInMonth[m]; ++d)
      for (int h = 1; h <= 24; ++h) total += a.year->rainfall[m][d][h];
  // The valid days together must give the annual precipitation, up to float rounding.
  EXPECT_NEAR(total, 0.83f, 1e-6f);
}

TEST(ClimateFile, AYearWithoutRainIsReportedAndStops) {
  struct Row {
    int line;
    std::vector<std::pair<int, int>> feb30;  // rain only outside the year, or none
  };
  // In the second row the file does hold rain, 40 in hour 3, but on 30 February, which does not
  // count toward the total.
  const Row rows[] = {{__LINE__, {}}, {__LINE__, {{3, 40}}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    ClimateText c;
    if (!row.feb30.empty()) c.rain(2, 30, row.feb30);
    Reading r;
    read_text("climate-dry", 2, c.text(), r);
    std::vector<DeckProblem> kept;
    // The name reported in the problem is the one passed here, not that of the file read, which
    // under option 2 is INFIL.HN.
    EXPECT_THROW(rescale_rainfall(0.7f, 0.0001f, *r.year, r.report, &kept, "INFIL.HS"), FatalStop);
    const std::string& out = r.report.buffer();
    const std::string line = "\r\n\r\n*** ERROR :***  CLIMATE FILE HOLDS NO RAINFALL\r\n";
    // Without this guard a short report would make the unsigned difference below wrap, and substr
    // would throw.
    ASSERT_GE(out.size(), line.size());
    EXPECT_EQ(out.substr(out.size() - line.size()), line);
    // The same problem for the check, of the climate file and of no deck line.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].file, "INFIL.HS");
    EXPECT_EQ(kept[0].text, "CLIMATE FILE HOLDS NO RAINFALL");
    EXPECT_EQ(kept[0].line, 0);
  }
}

TEST(ClimateFile, UnreadableFilesAreInputErrors) {
  ClimateText base;
  base.end = "";
  std::string no_end = base.text();
  no_end.pop_back();  // no end record at all

  struct Row {
    int line;
    std::string text;
    std::string message;
  };
  auto with_record = [](std::string record) {
    ClimateText c;
    c.rainfall.push_back(std::move(record));
    return c.text();
  };
  std::string short_temperatures;
  {
    std::string all = ClimateText{}.text();
    std::size_t at = 0;
    for (int i = 0; i < 5; ++i) at = all.find('\n', at) + 1;  // sunshine and 4 days
    short_temperatures = all.substr(0, at);
  }
  const Row rows[] = {
      {__LINE__, no_end, "INFIL.INP: line 33: the climate file ends before its end record"},
      {__LINE__, short_temperatures,
       "INFIL.INP: line 6: the climate file ends before the temperatures of day 5"},
      {__LINE__, "", "INFIL.INP: line 1: the climate file ends before its sunshine record"},
      {__LINE__, with_record("13  5   0  0  4"),
       "INFIL.INP: line 33, columns 1-2: rainfall record for month 13: the month must be 1 "
       "to 12, or 99 for the end record"},
      {__LINE__, with_record("    5   0  0  4"),
       "INFIL.INP: line 33, columns 1-2: rainfall record for month 0: the month must be 1 "
       "to 12, or 99 for the end record"},
      {__LINE__, with_record(" 4  0   0  0  4"),
       "INFIL.INP: line 33, columns 4-5: rainfall record for day 0 of month 4: the day must be 1 "
       "to 31"},
      {__LINE__, with_record(" 4 32   0  0  4"),
       "INFIL.INP: line 33, columns 4-5: rainfall record for day 32 of month 4: the day must be 1 "
       "to 31"},
      // The whole record is converted before its month is checked.
      {__LINE__, with_record("13  5   0  0 4x"),
       "INFIL.INP: line 33, columns 13-15: cannot read \"4x\" as a number"},
      {__LINE__, with_record(" 1 1x   0"),
       "INFIL.INP: line 33, columns 4-5: cannot read \"1x\" as a number"},
      {__LINE__, "  1.0  x.5\n",
       "INFIL.INP: line 1, columns 6-10: cannot read \"x.5\" as a number"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Reading r;
    try {
      read_text("climate-errors", 5, row.text, r);
      ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
      // The whole message is compared, so file, line, columns and wording are all fixed here.
      EXPECT_EQ(std::string(e.what()), row.message);
    }
  }
}

TEST(ClimateFile, MissingFileIsAnInputErrorNamingIt) {
  auto dir = test::make_run_directory("climate-missing");
  Reading r;
  try {
    // Nothing was written to the fresh directory, so opening the file must fail.
    read_climate_file(dir, 2, r.unit, r.report, *r.year);
    ADD_FAILURE() << "no error";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("INFIL.HN"), std::string::npos);
  }
  // The heading comes before the file is opened.
  EXPECT_NE(r.report.buffer().find("INFILTRATION CALCULATIONS"), std::string::npos);
}

}  // namespace
}  // namespace kem
