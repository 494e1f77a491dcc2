// The example outputs of README.md and docs/*.md are the tool's own: each stands between
// markers that say which shipped deck and which command give it, and this test fails
// while one differs from what the tool built here prints. To fill them again:
//   tools/gen-doc-examples.py --kem build/kem
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace kem {
namespace {

TEST(DocExamples, EveryExampleOutputIsWhatTheToolPrintsForItsShippedDeck) {
  if (std::system("command -v python3 > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 is not installed: the examples are not checked";
  const std::filesystem::path script =
      std::filesystem::path(KEM_SOURCE_DIR) / "tools" / "gen-doc-examples.py";
  const std::string command =
      "python3 '" + script.string() + "' --check --kem '" + std::string(KEM_BINARY) + "' 2>&1";
  int status = 0;
  const std::string out = test::command_output(command, &status);
  EXPECT_EQ(status, 0) << out;
}

}  // namespace
}  // namespace kem
