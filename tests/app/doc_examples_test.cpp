// The example outputs of README.md and docs/*.md are the tool's own: each stands between
// markers that say which shipped deck and which command give it, and this test fails
// while one differs from what the tool built here prints. To fill them again:
//   tools/gen-doc-examples.py --kem build/kem
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kem {
namespace {

TEST(DocExamples, EveryExampleOutputIsWhatTheToolPrintsForItsShippedDeck) {
  if (std::system("command -v python3 > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 is not installed: the examples are not checked";
  const std::filesystem::path script =
      std::filesystem::path(KEM_SOURCE_DIR) / "tools" / "gen-doc-examples.py";
  const std::string command =
      "python3 '" + script.string() + "' --check --kem '" + std::string(KEM_BINARY) + "' 2>&1";
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  EXPECT_EQ(status, 0) << out;
}

}  // namespace
}  // namespace kem
