// The guard of a run's units: a value that is not finite is refused before anything of
// its write statement is written, the report is told what was being written, and the
// run stops with that reason and the line where it stands. A unit without the guard
// writes such values the Fortran way.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "records/errors.h"
#include "records/output_unit.h"
#include "records/report_errors.h"
#include "records/results_file.h"
#include "support/test_support.h"

namespace kem::records {
namespace {

using test::lines_of;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A run's two units, opened in a fresh directory and guarded as a run guards them.
struct GuardedUnits {
  explicit GuardedUnits(std::string_view name) : directory(test::make_run_directory(name)) {
    report.open(directory / "KEM.OUT", "KEM.OUT");
    results.open(directory / "KEM.GRP", "KEM.GRP");
    report.guard_against_non_finite(report);
    results.guard_against_non_finite(report);
  }
  std::filesystem::path directory;
  OutputUnit report;
  OutputUnit results;
};

// Lines of a buffer or file (CR LF ends), without their ends.
const char* kNames[] = {"CO-60   ", "SR-90   ", "TC-99   "};
std::string_view column_of(const void* names, int index) {
  return static_cast<const char* const*>(names)[index];
}

TEST(NonFiniteGuard, RefusesTheValueAndNamesWhatWasBeingWritten) {
  const Format kRow("(1X,A8,3(1X,1P,E11.4))");
  const Format kRecord("(1P,3(A1,E12.5))");
  struct Row {
    int line;
    bool to_results;  // the refused statement is a results-file record
    int year;
    bool after_years;
    const char* table;
    std::string_view row;
    bool named_columns;
    std::vector<float> values;
    std::string reason;
  };
  const Row rows[] = {
      {__LINE__,
       false,
       5,
       false,
       "ANNUAL SUMMARY",
       "CO-60   ",
       false,
       {1.0f, kNaN, 2.0f},
       "NON-FINITE RESULT IN YEAR 5, ANNUAL SUMMARY, CO-60, KEM.OUT"},
      // A results record is told in the report; the file ends before it.
      {__LINE__,
       true,
       12,
       false,
       "ONSITE ENVIRONMENTAL CONCENTRATIONS",
       "SR-90   ",
       false,
       {kInf, 0.0f, 0.0f},
       "NON-FINITE RESULT IN YEAR 12, ONSITE ENVIRONMENTAL CONCENTRATIONS, "
       "SR-90, KEM.GRP"},
      {__LINE__,
       false,
       20,
       true,
       "SUMMARY TABLE",
       "TOTALS",
       false,
       {-kInf, 1.0f, 1.0f},
       "NON-FINITE RESULT AFTER THE LAST YEAR, SUMMARY TABLE, TOTALS, KEM.OUT"},
      // Columns that are nuclides: the column of the first value refused.
      {__LINE__,
       true,
       3,
       false,
       "FATAL CANCER RATE (DEATHS/YR)",
       "INGESTION",
       true,
       {1.0f, 2.0f, kNaN},
       "NON-FINITE RESULT IN YEAR 3, FATAL CANCER RATE (DEATHS/YR), "
       "INGESTION, TC-99, KEM.GRP"},
      {__LINE__,
       false,
       3,
       false,
       "FATAL CANCER RATE (DEATHS/YR)",
       "",
       true,
       {kNaN, kNaN, 1.0f},
       "NON-FINITE RESULT IN YEAR 3, FATAL CANCER RATE (DEATHS/YR), CO-60, KEM.OUT"},
      // Nothing known but the file: before the first year, no table named.
      {__LINE__,
       false,
       0,
       false,
       nullptr,
       "",
       false,
       {0.0f, 0.0f, kNaN},
       "NON-FINITE RESULT IN KEM.OUT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    GuardedUnits units("guard-" + std::to_string(row.line));
    units.report.write(Format("(' REPORT BEFORE',/,' TWO LINES')"), {});
    write_results_opening(units.results);
    const std::string report_before = units.report.buffer();
    const std::string results_before = units.results.buffer();

    WriteContext& context = units.report.context();
    context.year = row.year;
    context.after_years = row.after_years;
    context.enter(row.table);
    context.row = row.row;
    if (row.named_columns) {
      context.column_name = column_of;
      context.columns = kNames;
    }
    ValueList values;
    if (!row.to_results) values.push("CO-60   ");
    for (float v : row.values) row.to_results ? values.push_tabbed(v) : values.push(v);

    try {
      (row.to_results ? units.results : units.report)
          .write(row.to_results ? kRecord : kRow, values);
      ADD_FAILURE() << "no fatal stop";
    } catch (const FatalStop& stop) {
      EXPECT_STREQ(stop.what(), "Stop - Program terminated.");
      EXPECT_EQ(stop.reason, row.reason);
      // The report: what was there, a blank line, the error line, and the stop names it.
      EXPECT_EQ(units.report.buffer(),
                report_before + "\r\n*** ERROR :***  " + row.reason + "\r\n");
      EXPECT_EQ(stop.report_line, 4);
      EXPECT_EQ(lines_of(units.report.buffer()).at(3), "*** ERROR :***  " + row.reason);
      // Nothing of the refused statement in either file.
      EXPECT_EQ(units.results.buffer(), results_before);
    }
  }
}

// While the deck is echoed the stop waits for the deck checks: each refused statement is
// left out with its error line, the writes after it go on, and the stop that ends the
// deferral is the first refusal's.
TEST(NonFiniteGuard, ADeferredStopComesWhenTheDeferralEnds) {
  GuardedUnits units("guard-deferred");
  const Format kEcho("(1X,'VELOCITY IS',F10.3)");
  units.report.context().enter("INPUT ECHO");
  units.report.defer_non_finite_stop();
  units.report.write(kEcho, {1.5f});
  units.report.write(kEcho, {kInf});
  units.report.write(kEcho, {2.5f});
  units.report.write(kEcho, {kNaN});
  const std::string reason = "NON-FINITE RESULT IN INPUT ECHO, KEM.OUT";
  EXPECT_EQ(units.report.buffer(), " VELOCITY IS     1.500\r\n\r\n*** ERROR :***  " + reason +
                                       "\r\n VELOCITY IS     2.500\r\n\r\n*** ERROR :***  " +
                                       reason + "\r\n");
  try {
    units.report.end_deferred_stop();
    ADD_FAILURE() << "no fatal stop";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.reason, reason);
    EXPECT_EQ(stop.report_line, 3);
  }
  // Once the deferral has ended, a refusal stops at once.
  EXPECT_THROW(units.report.write(kEcho, {kNaN}), FatalStop);
  // A deferral without a refusal ends without a stop.
  GuardedUnits clean("guard-deferred-clean");
  clean.report.defer_non_finite_stop();
  clean.report.write(kEcho, {1.5f});
  EXPECT_NO_THROW(clean.report.end_deferred_stop());
}

TEST(NonFiniteGuard, AUnitWithoutTheGuardWritesTheFortranForms) {
  OutputUnit unit;
  unit.write(Format("(1P,3E12.4)"), {kNaN, kInf, -kInf});
  EXPECT_EQ(unit.buffer(), "         NaN    Infinity   -Infinity\r\n");
}

TEST(NonFiniteGuard, FiniteValuesAndTextsPassUnchanged) {
  GuardedUnits guarded("guard-finite");
  OutputUnit plain;
  const Format kRow("(1X,A8,I5,1P,3E12.4)");
  const float largest = std::numeric_limits<float>::max();
  const float tiny = std::numeric_limits<float>::denorm_min();
  for (OutputUnit* unit : {&guarded.report, &plain}) {
    unit->write(kRow, {"NAN", 7, largest, -tiny, -0.0f});
  }
  EXPECT_EQ(guarded.report.buffer(), plain.buffer());
}

// The line count of the report holds across the buffers that went to the file, so an
// error line far down a long report is named by the line where it stands.
TEST(ReportErrors, TheStopNamesTheLineOfItsErrorLine) {
  // One write of three records: a blank line, a line, and a second by format reversion.
  const Format kFiller("(/,1X,'A LINE OF THE REPORT WITH SOME LENGTH TO IT',40X,2(I6))");
  struct Row {
    int line;
    int writes;  // of the filler before the error line
  } rows[] = {{__LINE__, 0}, {__LINE__, 1}, {__LINE__, 24}, {__LINE__, 3000}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const auto dir = test::make_run_directory("report-errors-" + std::to_string(row.line));
    OutputUnit report;
    report.open(dir / "KEM.OUT", "KEM.OUT");
    for (int i = 0; i < row.writes; ++i) report.write(kFiller, {i, i, i});
    const int records_before = 3 * row.writes;
    EXPECT_EQ(report.lines_written(), records_before);
    int line = 0;
    std::string reason;
    try {
      stop_with_error(report, "INVALID NUMBER OF NUCLIDES");
    } catch (const FatalStop& stop) {
      line = stop.report_line;
      reason = stop.reason;
    }
    report.close();
    const std::vector<std::string> lines = lines_of(test::read_file(dir / "KEM.OUT"));
    EXPECT_EQ(reason, "INVALID NUMBER OF NUCLIDES");
    ASSERT_EQ(line, records_before + 2);
    ASSERT_EQ(static_cast<int>(lines.size()), line);
    EXPECT_EQ(lines[static_cast<std::size_t>(line - 1)],
              "*** ERROR :***  INVALID NUMBER OF NUCLIDES");
    EXPECT_EQ(lines[static_cast<std::size_t>(line - 2)], "");
  }
}

}  // namespace
}  // namespace kem::records
