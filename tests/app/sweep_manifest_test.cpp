// The sweep's manifest: a second sweep into a used --out is refused unless --force, which
// removes exactly what the earlier manifest lists (a rerun with fewer samples leaves none
// of the old ones), never a file of the user's nor one outside --out. The sweeps keep
// every sample's directory, so that there are old samples to remove.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/sweep_fixture.h"
#include "app/tool_run.h"
#include "cli/cli.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

using ToolResult = test::ToolRun;

ToolResult kem(std::vector<std::string> args) {
  return test::run_tool(std::move(args));
}

using test::sha256sum;

ToolResult sweep(const fs::path& dir, int samples, bool force) {
  std::vector<std::string> args = {
      "sweep",          (dir / ("sweep-" + std::to_string(samples) + ".toml")).string(),
      "--jobs",         "2",
      "--out",          (dir / "out").string(),
      "--keep-samples", "all"};
  if (force) args.push_back("--force");
  return kem(args);
}

TEST(SweepManifest, ListsWhatTheSweepWroteWithTheSweepFileSeedAndCount) {
  const fs::path dir = test::small_site_sweep_dir("manifest-content");
  ASSERT_EQ(sweep(dir, 8, false).status, 0);
  const nlohmann::json manifest =
      nlohmann::json::parse(test::read_file(dir / "out" / "sweep-manifest.json"));
  EXPECT_EQ(manifest["sweep_file_sha256"], sha256sum(dir / "sweep-8.toml"));
  EXPECT_EQ(manifest["seed"], 11);
  EXPECT_EQ(manifest["samples"], 8);
  EXPECT_EQ(manifest["complete"], true);
  // Every file the manifest lists is there, and every file there but itself is listed.
  std::vector<std::string> on_disk;
  for (const auto& e : fs::recursive_directory_iterator(dir / "out"))
    if (e.is_regular_file() && e.path().filename() != "sweep-manifest.json")
      on_disk.push_back(e.path().lexically_relative(dir / "out").string());
  std::vector<std::string> listed = manifest["files"].get<std::vector<std::string>>();
  std::sort(on_disk.begin(), on_disk.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, on_disk);
}

TEST(SweepManifest, ASecondSweepIntoAUsedOutIsRefusedUnlessForced) {
  struct Row {
    int line;
    std::string name;
    bool force;
    int status;
    std::string err;  // part of standard error
  };
  const Row rows[] = {
      {__LINE__, "refused", false, 2, "holds the files of an earlier sweep"},
      {__LINE__, "forced", true, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.name << ")");
    const fs::path dir = test::small_site_sweep_dir("manifest-" + row.name);
    ASSERT_EQ(sweep(dir, 8, false).status, 0);
    // The user's own files in --out, beside the sweep's and in a sample's directory.
    test::write_file(dir / "out" / "notes.txt", "mine\n");
    test::write_file(dir / "out" / "samples" / "0002" / "mine.txt", "mine too\n");
    const std::string summary = test::read_file(dir / "out" / "summary.csv");
    const ToolResult second = sweep(dir, 3, row.force);
    EXPECT_EQ(second.status, row.status) << second.err;
    if (!row.err.empty()) {
      EXPECT_NE(second.err.find(row.err), std::string::npos) << second.err;
    }
    EXPECT_EQ(test::read_file(dir / "out" / "notes.txt"), "mine\n");
    EXPECT_EQ(test::read_file(dir / "out" / "samples" / "0002" / "mine.txt"), "mine too\n");
    if (!row.force) {
      EXPECT_EQ(test::read_file(dir / "out" / "summary.csv"), summary);
      EXPECT_TRUE(fs::exists(dir / "out" / "samples" / "0008" / "KEM.GRP"));
      continue;
    }
    // Samples 4 to 8 of the earlier sweep are gone; the three new ones are there.
    for (int i = 4; i <= 8; ++i)
      EXPECT_FALSE(fs::exists(dir / "out" / "samples" / ("000" + std::to_string(i)))) << i;
    EXPECT_TRUE(fs::exists(dir / "out" / "samples" / "0003" / "KEM.GRP"));
    const nlohmann::json manifest =
        nlohmann::json::parse(test::read_file(dir / "out" / "sweep-manifest.json"));
    EXPECT_EQ(manifest["samples"], 3);
  }
}

TEST(SweepManifest, ForceNeverRemovesWhatTheManifestDoesNotOwn) {
  struct Row {
    int line;
    std::string name;
    std::string manifest;  // "" for sweep files without a manifest
    std::string err;       // part of standard error; "" when the sweep runs
  };
  const Row rows[] = {
      {__LINE__, "no-manifest", "", "holds the files of a sweep without a manifest"},
      {__LINE__, "paths-outside",
       R"({"files": ["../outside.txt", "/tmp/kem-manifest-absolute", "summary.csv"],
           "directories": [".."]})",
       ""},
      {__LINE__, "not-a-manifest", "[1, 2, 3]", "not the manifest a sweep writes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.name << ")");
    const fs::path dir = test::small_site_sweep_dir("manifest-own-" + row.name);
    fs::create_directories(dir / "out");
    test::write_file(dir / "out" / "summary.csv", "an earlier summary\n");
    test::write_file(dir / "outside.txt", "outside --out\n");
    if (!row.manifest.empty()) test::write_file(dir / "out" / "sweep-manifest.json", row.manifest);
    const ToolResult result = sweep(dir, 3, true);
    EXPECT_EQ(test::read_file(dir / "outside.txt"), "outside --out\n");
    if (row.err.empty()) {
      EXPECT_EQ(result.status, 0) << result.err;
      continue;
    }
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(row.err), std::string::npos) << result.err;
    EXPECT_EQ(test::read_file(dir / "out" / "summary.csv"), "an earlier summary\n");
  }
}

}  // namespace
}  // namespace kem::app
