// Every deck of examples/ runs to completion with the command-line tool and gives a
// report without values that are not numbers or did not fit their fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kem {
namespace {

using test::lines_of;

namespace fs = std::filesystem;

// Copies example folders into run directories, runs the command-line binary there through the
// shell and searches the files it leaves. The report is filtered by bad_lines, which leans on
// frame_line to tell decoration from overflow; that filter has a test of its own on made-up lines.
// The other tests check that the sample folders are in place, that each folder with a KEM.INP runs
// with status 0 and gives a clean report, and that chosen headings appear. Working on copies keeps
// the output out of the source tree.
const fs::path kExamples = fs::path(KEM_SOURCE_DIR) / "examples";

// The report frames its headings with asterisks: lines of asterisks only, "* ... *"
// boxes and "****HEADING****" bars. A run of five asterisks anywhere else is a field
// too narrow for its value.
bool frame_line(const std::string& line) {
  // A blank line counts as a frame; returning here also keeps npos out of the substr below.
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return true;
  const std::string t = line.substr(first, line.find_last_not_of(' ') - first + 1);
  if (t.find_first_not_of('*') == std::string::npos) return true;
  const auto text_start = t.find_first_not_of('*');
  const auto text_end = t.find_last_not_of('*');
  // A heading bar needs asterisks on both sides, a letter right after the first run and no run of
  // five inside. " CS-137 ... ********** 3.4E-01" starts with its text, so text_start is 0 and it
  // is no frame. The cast is needed because isalpha is undefined for negative char values.
  return text_start > 0 && text_end + 1 < t.size() &&
         std::isalpha(static_cast<unsigned char>(t[text_start])) &&
         t.substr(text_start, text_end - text_start + 1).find("*****") == std::string::npos;
}

std::vector<std::string> bad_lines(const std::string& report) {
  std::vector<std::string> bad;
  for (const std::string& line : lines_of(report)) {
    const bool not_a_number =
        line.find("NaN") != std::string::npos || line.find("Infinity") != std::string::npos;
    // Only a run of five or more raises the question, so "* YEAR     1 ANNUAL SUMMARY *" passes
    // without frame_line being asked.
    const bool overflow = line.find("*****") != std::string::npos && !frame_line(line);
    if (not_a_number || overflow) bad.push_back(line);
  }
  return bad;
}

TEST(ReportCheck, FramesAreNotOverflowsButNumbersThatDidNotFitAre) {
  struct Case {
    int line;
    std::string text;
    bool bad;
  };
  const Case cases[] = {
      {__LINE__, "      *****************************", false},
      {__LINE__, "      * YEAR     1 ANNUAL SUMMARY *", false},
      {__LINE__, " ************CUMULATIVE ANNUAL VALUES (M) FOR YEAR  1************", false},
      {__LINE__, " CS-137    1.2E+00 ********** 3.4E-01", true},
      {__LINE__, "         ANNUAL INFILTRATION IS *****", true},
      {__LINE__, " SR-90            NaN   1.0E+00", true},
      {__LINE__, " SR-90       Infinity   1.0E+00", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each text goes in as a single line with the report's CR LF ending, so the count is 1 or 0.
    EXPECT_EQ(bad_lines(c.text + "\r\n").size(), c.bad ? 1u : 0u);
  }
}

// Returns the status of std::system as it comes, 0 meaning success. The single quotes keep blanks
// in the paths from splitting the command, and both output streams land in the run directory,
// where a failing test can read them.
int run_kem(const fs::path& dir) {
  const std::string command = std::string("'") + KEM_BINARY + "' '" + dir.string() + "' >'" +
                              (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() + "'";
  return std::system(command.c_str());
}

// Folders without a KEM.INP are passed over. Directory iteration has no set order, so sorting
// makes the runs and their messages come in the same order each time.
std::vector<fs::path> example_folders() {
  std::vector<fs::path> folders;
  for (const auto& e : fs::directory_iterator(kExamples))
    if (e.is_directory() && fs::exists(e.path() / "KEM.INP")) folders.push_back(e.path());
  std::sort(folders.begin(), folders.end());
  return folders;
}

TEST(Examples, TheThreeSampleSitesAreThere) {
  const std::vector<fs::path> folders = example_folders();
  // A lower bound, so further examples can be added freely. It also catches an empty list, with
  // which the loop of the next test would pass without running anything.
  EXPECT_GE(folders.size(), 3u);
  for (const char* name : {"small-site", "application-site", "climate-site"})
    EXPECT_TRUE(fs::exists(kExamples / name / "KEM.INP")) << name;
  // The infiltration model reads its climate file from the run directory.
  EXPECT_TRUE(fs::exists(kExamples / "climate-site" / "INFIL.AS"));
  // The example holds its own copy of the climate file, which must stay equal to the one in
  // data/climate: change both together.
  EXPECT_EQ(test::read_file(kExamples / "climate-site" / "INFIL.AS"),
            test::read_file(fs::path(KEM_SOURCE_DIR) / "data" / "climate" / "INFIL.AS"));
}

TEST(Examples, EveryExampleRunsToCompletionWithASaneReport) {
  for (const fs::path& example : example_folders()) {
    const std::string name = example.filename().string();
    SCOPED_TRACE(name);
    const fs::path dir = test::make_run_directory("example-" + name);
    for (const auto& e : fs::directory_iterator(example))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    // A failed run ends the whole test here, leaving later examples untried, and prints what the
    // program wrote to both streams.
    ASSERT_EQ(run_kem(dir), 0) << test::read_file(dir / "stdout")
                               << test::read_file(dir / "stderr");
    const std::vector<std::string> results = lines_of(test::read_file(dir / "KEM.GRP"));
    // front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front().front(), '"');
    // The results must open and close with a quote character; output that breaks off before its
    // closing record fails here.
    EXPECT_EQ(results.back().back(), '"') << "no closing quote record: " << results.back();
    // Adds a failure for each bad line and carries on, so one run lists them all.
    for (const std::string& line : bad_lines(test::read_file(dir / "KEM.OUT")))
      ADD_FAILURE() << "report line: " << line;
  }
}

// What each example is there to show, seen in its report.
TEST(Examples, EachExampleShowsWhatItsReadmeSays) {
  struct Case {
    int line;
    const char* example;
    std::vector<std::string> report_holds;
  };
  // Blanks in these texts count: the year is right-aligned in six columns after "YEAR", so 100 has
  // three blanks before it where 1 has five.
  const Case cases[] = {
      {__LINE__,
       "small-site",
       {"WASTE STREAM INVENTORIES", "RN-222", "* YEAR   100 ANNUAL SUMMARY *"}},
      {__LINE__,
       "application-site",
       {"ANNUAL AGRICULTURAL APPLICATION RATE (Bq/yr) FOR    25 YEARS", "RN-222"}},
      {__LINE__,
       "climate-site",
       {"THE CONTAMINATED SITE IS LOCATED AT ARID SOUTH", "CUMULATIVE ANNUAL VALUES (M)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const fs::path dir = test::make_run_directory(std::string("example-shows-") + c.example);
    for (const auto& e : fs::directory_iterator(kExamples / c.example))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    ASSERT_EQ(run_kem(dir), 0);
    const std::string report = test::read_file(dir / "KEM.OUT");
    // A missing text does not stop the loop, so all that are absent get reported.
    for (const std::string& text : c.report_holds)
      EXPECT_NE(report.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace kem
