// What stands at the name of a file that export, report and sweep write: a link to a file
// outside (left as it was, the name replaced by the command's own file), a dangling link
// (no file created outside), a directory (refused, naming the file and the reason, with
// no partial or temporary file left behind); and the sweep's directories of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/tool_run.h"
#include "cli/cli.h"
#include "kem/kem.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOutside = "a file outside the run directory\n";
// A sweep manifest that lists nothing, so that --force removes nothing.
constexpr const char* kEmptyManifest = "sweep-manifest.json";
constexpr std::string_view kNothingListed = R"({"files": [], "directories": []})";

using ToolResult = test::ToolRun;

ToolResult kem(std::vector<std::string> args) {
  return test::run_tool(std::move(args));
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A completed run of the small site in a fresh directory, with a sweep file beside it.
fs::path completed_run(std::string_view name) {
  const fs::path dir = test::make_run_directory(name);
  fs::copy_file(test::reference_case("small_site") / "KEM.INP", dir / "KEM.INP");
  const RunResult run = run_assessment(dir);
  if (run.outcome != Outcome::completed) throw std::runtime_error(run.message);
  test::write_file(dir / "sweep.toml",
                   "deck = \"KEM.INP\"\nsamples = 2\nseed = 7\n[[input]]\n"
                   "name = \"slope_length\"\ndistribution = \"uniform\"\nmin = 10\nmax = 50\n");
  return dir;
}

enum class AtName { link_outside, dangling_link, directory };

TEST(OutputNames, WhatStandsAtAnOutputNameIsReplacedOrRefusedNeverWrittenThrough) {
  struct Row {
    int line;
    std::vector<std::string> command;  // "{dir}" stands for the run directory
    std::string file;                  // the output name, relative to the run directory
    AtName at_name;
  };
  // What stands there is listed by no export manifest: --force writes over it.
  const std::vector<std::string> csv = {"export", "{dir}", "--force"};
  const std::vector<std::string> json = {"export", "{dir}", "-f", "json", "--force"};
  const std::vector<std::string> xlsx = {"export", "{dir}", "-f", "xlsx", "--force"};
  const std::vector<std::string> report = {"report", "{dir}"};
  // Into an --out whose manifest lists nothing: --force removes nothing there.
  const std::vector<std::string> sweep = {"sweep", "{dir}/sweep.toml", "--jobs", "1",
                                          "--out", "{dir}/out",        "--force"};
  const Row rows[] = {
      {__LINE__, csv, "export/grand_totals.csv", AtName::link_outside},
      {__LINE__, csv, "export/grand_totals.csv", AtName::dangling_link},
      {__LINE__, csv, "export/grand_totals.csv", AtName::directory},
      {__LINE__, json, "export/KEM.json", AtName::link_outside},
      {__LINE__, json, "export/KEM.json", AtName::dangling_link},
      {__LINE__, json, "export/KEM.json", AtName::directory},
      {__LINE__, xlsx, "export/KEM.xlsx", AtName::link_outside},
      {__LINE__, xlsx, "export/KEM.xlsx", AtName::dangling_link},
      {__LINE__, xlsx, "export/KEM.xlsx", AtName::directory},
      {__LINE__, report, "KEM.html", AtName::link_outside},
      {__LINE__, report, "KEM.html", AtName::dangling_link},
      {__LINE__, report, "KEM.html", AtName::directory},
      {__LINE__, sweep, "out/summary.csv", AtName::link_outside},
      {__LINE__, sweep, "out/samples.csv", AtName::dangling_link},
      {__LINE__, sweep, "out/sensitivity.csv", AtName::link_outside},
      {__LINE__, sweep, "out/sweep.html", AtName::directory},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << ": " << row.file);
    const fs::path dir = completed_run("output-name-" + std::to_string(row.line));
    const fs::path outside =
        test::make_run_directory("output-name-outside-" + std::to_string(row.line));
    test::write_file(outside / "victim", kOutside);
    const fs::path name = dir / row.file;
    fs::create_directories(name.parent_path());
    switch (row.at_name) {
      case AtName::link_outside:
        fs::create_symlink(outside / "victim", name);
        break;
      case AtName::dangling_link:
        fs::create_symlink(outside / "nothing-here", name);
        break;
      case AtName::directory:
        fs::create_directories(name / "inside");
        break;
    }
    if (row.command == sweep) test::write_file(dir / "out" / kEmptyManifest, kNothingListed);
    const std::set<std::string> before = names_in(name.parent_path());
    std::vector<std::string> args;
    for (std::string arg : row.command) {
      if (const std::size_t at = arg.find("{dir}"); at != std::string::npos)
        arg.replace(at, 5, dir.string());
      args.push_back(arg);
    }
    const ToolResult result = kem(args);

    EXPECT_EQ(test::read_file(outside / "victim"), kOutside);
    EXPECT_EQ(names_in(outside), std::set<std::string>{"victim"}) << "a file made outside";
    if (row.at_name == AtName::directory) {
      EXPECT_EQ(result.status, 1) << result.err;
      EXPECT_NE(result.err.find(name.string() + ": cannot write: Is a directory"),
                std::string::npos)
          << result.err;
      EXPECT_TRUE(fs::is_directory(name / "inside"));
    } else {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(fs::symlink_status(name).type(), fs::file_type::regular);
      EXPECT_GT(fs::file_size(name), 0u);
    }
    // No temporary file stays beside the output.
    for (const std::string& n : names_in(name.parent_path())) {
      const bool temporary =
          n.find(".tmp") != std::string::npos || n.find(".KEM.xlsx.") != std::string::npos;
      EXPECT_TRUE(before.count(n) > 0 || !temporary) << "left behind: " << n;
    }
  }
}

// A link at the sweep's samples directory or at one sample's directory is refused: the
// directory it points to keeps its files.
TEST(OutputNames, SweepRefusesLinksAtItsOwnDirectories) {
  struct Row {
    int line;
    std::string link;  // relative to --out
    int status;
    std::string err;  // part of standard error
  };
  const Row rows[] = {
      {__LINE__, "samples", 1, "/samples: a link, not a directory of the sweep's own"},
      {__LINE__, "samples/0001", 1, "/samples/0001: a link, not a directory of the sweep's own"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << ": " << row.link);
    const fs::path dir = completed_run("sweep-link-" + std::to_string(row.line));
    const fs::path elsewhere =
        test::make_run_directory("sweep-link-elsewhere-" + std::to_string(row.line));
    for (const char* f : {"KEM.INP", "KEM.OUT", "KEM.GRP"}) fs::copy_file(dir / f, elsewhere / f);
    fs::create_directories((dir / "out" / row.link).parent_path());
    fs::create_directory_symlink(elsewhere, dir / "out" / row.link);
    test::write_file(dir / "out" / kEmptyManifest, kNothingListed);
    // Kept, every sample writes into its directory.
    const ToolResult result = kem({"sweep", (dir / "sweep.toml").string(), "--jobs", "1", "--out",
                                   (dir / "out").string(), "--force", "--keep-samples", "all"});
    EXPECT_EQ(result.status, row.status) << result.err;
    EXPECT_NE(result.err.find(row.err), std::string::npos) << result.err;
    for (const char* f : {"KEM.INP", "KEM.OUT", "KEM.GRP"})
      EXPECT_TRUE(test::read_file(elsewhere / f) == test::read_file(dir / f)) << f;
    EXPECT_EQ(names_in(elsewhere), (std::set<std::string>{"KEM.INP", "KEM.OUT", "KEM.GRP"}));
  }
}

TEST(OutputNames, SweepOutThatIsNotADirectoryIsAUsageError) {
  const fs::path dir = completed_run("sweep-out-file");
  test::write_file(dir / "plain", "a regular file\n");
  const ToolResult result =
      kem({"sweep", (dir / "sweep.toml").string(), "--out", (dir / "plain").string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "kem sweep: --out " + (dir / "plain").string() + ": not a directory\n");
  EXPECT_EQ(test::read_file(dir / "plain"), "a regular file\n");
}

}  // namespace
}  // namespace kem::app
