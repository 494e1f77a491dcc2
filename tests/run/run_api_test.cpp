// The run API: outcomes, the files a run leaves, and independence of runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kem/kem.h"
#include "records/output_unit.h"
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
  unit.close();
  EXPECT_FALSE(unit.is_open());
}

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
  const char* names[] = {"small_site",       "radon_house",   "climate_model",
                         "farm_application", "many_nuclides", "bad_count"};
  struct Job {
    std::string name;
    std::filesystem::path dir;
    RunResult result;
  };
  std::vector<Job> jobs;
  for (int copy = 0; copy < 2; ++copy) {
    for (const char* name : names) {
      Job job{name, test::make_run_directory("at-once-" + std::to_string(copy) + "-" + name), {}};
      for (const auto& e : std::filesystem::directory_iterator(test::reference_case(name)))
        if (e.is_regular_file())
          std::filesystem::copy_file(e.path(), job.dir / e.path().filename());
      jobs.push_back(std::move(job));
    }
  }
  std::vector<std::thread> threads;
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

}  // namespace
}  // namespace kem
