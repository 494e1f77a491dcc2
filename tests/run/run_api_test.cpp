// The run API: outcomes, the files a run leaves, and independence of runs.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kem
