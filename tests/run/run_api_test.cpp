// The run API: outcomes, the files a run leaves, and independence of runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "deck/deck_builder.h"
#include "kem/kem.h"
#include "records/output_unit.h"
#include "run/run_fixture.h"
#include "support/test_support.h"

namespace kem {
namespace {

TEST(RunApi, MissingDeckIsAnInputErrorAndLeavesEarlierOutputUntouched) {
  auto dir = test::make_run_directory("missing-deck");
  test::write_file(dir / "KEM.OUT", "earlier report\r\n");
  test::write_file(dir / "KEM.GRP", "earlier results\r\n");
  RunResult result = run_assessment(dir);
  EXPECT_EQ(result.outcome, Outcome::input_error);
  EXPECT_NE(result.message.find("KEM.INP"), std::string::npos) << result.message;
  EXPECT_EQ(test::read_file(dir / "KEM.OUT"), "earlier report\r\n");
  EXPECT_EQ(test::read_file(dir / "KEM.GRP"), "earlier results\r\n");
}

TEST(RunApi, ClosingAUnitNeverOpenedDoesNothing) {
  records::OutputUnit unit;
  EXPECT_FALSE(unit.is_open());
  unit.close();
  // The second call checks that closing can be repeated, not just that it is harmless once.
  unit.close();
  EXPECT_FALSE(unit.is_open());
}

// Both streams are compared whole, so the test also pins what must not appear: a completed outcome
// with an empty message prints nothing, a fatal stop prints only to stdout and an input error only
// to stderr.
TEST(RunApi, OutcomesMapToExitStatuses) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(report_outcome({Outcome::completed, ""}), 0);
  EXPECT_EQ(report_outcome({Outcome::fatal_stop, "Stop - Program terminated."}), 1);
  EXPECT_EQ(report_outcome({Outcome::input_error, "KEM.INP: line 3: bad"}), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Stop - Program terminated.\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "KEM.INP: line 3: bad\n");
}

// Runs in different directories on different threads at once give each the files of
// its deck, as the same runs one after the other do.
TEST(RunApi, RunsInDifferentDirectoriesMayRunAtOnce) {
  // Only decks whose expected exit status is 0 or 1 belong here, because the check after the runs
  // takes each nonzero status for a fatal stop and compares both output files.
  const char* names[] = {"small_site",       "radon_house",   "climate_model",
                         "farm_application", "many_nuclides", "bad_count"};
  struct Job {
    std::string name;
    std::filesystem::path dir;
    RunResult result;
  };
  std::vector<Job> jobs;
  // Two copies of six decks make 12 jobs, so each deck can also overlap with a run of itself,
  // where state shared inside the process would show.
  for (int copy = 0; copy < 2; ++copy) {
    for (const char* name : names) {
      Job job{name, test::make_run_directory("at-once-" + std::to_string(copy) + "-" + name), {}};
      // The iteration is not recursive and skips directories, so the expected files stay out of
      // the run directory and cannot pass for output of the run.
      for (const auto& e : std::filesystem::directory_iterator(test::reference_case(name)))
        if (e.is_regular_file())
          std::filesystem::copy_file(e.path(), job.dir / e.path().filename());
      jobs.push_back(std::move(job));
    }
  }
  std::vector<std::thread> threads;
  // Each thread holds a reference into the vector, so jobs must not grow from here on. Each writes
  // only its own result, which is read after the joins.
  for (Job& job : jobs) threads.emplace_back([&job] { job.result = run_assessment(job.dir); });
  for (std::thread& t : threads) t.join();
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.dir.string());
    const std::filesystem::path expected = test::reference_case(job.name) / "expected";
    const int status = std::stoi(test::read_file(expected / "exit_status"));
    EXPECT_EQ(job.result.outcome, status == 0 ? Outcome::completed : Outcome::fatal_stop);
    EXPECT_TRUE(test::read_file(job.dir / "KEM.OUT") == test::read_file(expected / "KEM.OUT"));
    EXPECT_TRUE(test::read_file(job.dir / "KEM.GRP") == test::read_file(expected / "KEM.GRP"));
  }
}

// A fatal stop carries the reason and the line of KEM.OUT where it stands: the first
// error line of the report, whatever wrote it.
TEST(RunApi, AFatalStopCarriesItsReasonAndItsReportLine) {
  struct Row {
    int line;
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    std::string reason;
  };
  const Row rows[] = {
      {__LINE__, {{"nuclide_count", "0"}}, "INVALID NUMBER OF NUCLIDES"},
      {__LINE__, {{"simulation_years", "1"}}, "INVALID NUMBER OF SIMULATION YEARS"},
      // Several error lines: the first is the reason, the others follow it.
      {__LINE__,
       {{"wind_speed", "0.0"}, {"aquifer_thickness", "0.0"}},
       "WIND VELOCITY MUST BE POSITIVE"},
      {__LINE__, {{"stability_class", "7"}}, "UNDEFINED ATMOSPHERIC DISPERSION FACTOR"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    test::DeckBuilder deck;
    deck.add(test::TestNuclide::plain("CS-137"));
    for (const auto& [field, text] : row.fields) {
      // The count goes through the builder's own call, here with 0 although one nuclide was added;
      // the other fields are set as text.
      if (field == "nuclide_count") {
        deck.nuclide_count(std::stoi(std::string(text)));
      } else {
        deck.set(field, text);
      }
    }
    const auto dir = test::make_run_directory("stop-reason-" + std::to_string(row.line));
    test::write_file(dir / "KEM.INP", deck.text());
    const RunResult result = run_assessment(dir);
    ASSERT_EQ(result.outcome, Outcome::fatal_stop) << result.message;
    EXPECT_EQ(result.message, "Stop - Program terminated.");
    EXPECT_EQ(result.stop_reason, row.reason);
    const std::vector<std::string> lines = test::records_of(test::read_file(dir / "KEM.OUT"));
    std::size_t first_error = 0;
    // Searching backwards from position 0 matches only at the start of a record. Without an error
    // line the index ends at the size, so the assertion below must come before the indexing.
    while (first_error < lines.size() && lines[first_error].rfind("*** ERROR :***  ", 0) != 0)
      ++first_error;
    ASSERT_LT(first_error, lines.size());
    EXPECT_EQ(result.stop_report_line, static_cast<int>(first_error) + 1);
    EXPECT_EQ(lines[first_error], "*** ERROR :***  " + row.reason);
  }
}

TEST(RunApi, OnlyAFatalStopHasAReason) {
  // The directory is left empty, so the run ends at the missing deck.
  const auto missing = test::make_run_directory("stop-reason-missing-deck");
  const RunResult input_error = run_assessment(missing);
  EXPECT_EQ(input_error.outcome, Outcome::input_error);
  EXPECT_EQ(input_error.stop_reason, "");
  EXPECT_EQ(input_error.stop_report_line, 0);
  const RunResult completed = run_assessment(test::prepare_reference_case("small_site"));
  EXPECT_EQ(completed.outcome, Outcome::completed);
  EXPECT_EQ(completed.stop_reason, "");
  // Since report lines start at 1, 0 cannot be mistaken for a real place in the report.
  EXPECT_EQ(completed.stop_report_line, 0);
}

}  // namespace
}  // namespace kem
