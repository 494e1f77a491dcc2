// kem export into a directory that already holds files: an earlier export's files are
// replaced as its manifest lists them, anyone else's are left alone or refused, and a
// run directory in use is not read.
#include "export/export_manifest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "app/tool_run.h"
#include "kem/kem.h"
#include "records/directory_lock.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRadonCase = "radon_house";  // a deck with a radon group
constexpr const char* kPlainCase = "small_site";   // one without

// `kem export ARGS` as a user runs it.
test::ToolRun kem_export(std::vector<std::string> args) {
  args.insert(args.begin(), "export");
  return test::run_tool(std::move(args));
}

void run_deck(const fs::path& dir) {
  RunResult run = run_assessment(dir);
  ASSERT_EQ(run.outcome, Outcome::completed) << run.message;
}

// A completed run of a reference case in a directory of its own, made once per case.
const fs::path& completed_run(const std::string& name) {
  static std::map<std::string, fs::path> runs;
  auto it = runs.find(name);
  if (it == runs.end()) {
    fs::path dir = test::prepare_reference_case(name);
    RunResult run = run_assessment(dir);
    if (run.outcome != Outcome::completed) throw std::runtime_error(run.message);
    it = runs.emplace(name, dir).first;
  }
  return it->second;
}

std::vector<std::string> manifest_files(const fs::path& out) {
  nlohmann::json manifest = nlohmann::json::parse(test::read_file(out / kExportManifestName));
  return manifest["files"].get<std::vector<std::string>>();
}

bool listed(const std::vector<std::string>& files, const std::string& name) {
  return std::find(files.begin(), files.end(), name) != files.end();
}

TEST(ExportManifest, ASecondExportLeavesNoFileOfTheFirstItDidNotWriteAgain) {
  // The deck of a site with a radon group, run and exported as tables and as JSON; then
  // the same directory holds a deck without one, run and exported again.
  const fs::path dir = test::prepare_reference_case(kRadonCase);
  run_deck(dir);
  ASSERT_EQ(kem_export({dir.string()}).status, 0);
  ASSERT_EQ(kem_export({dir.string(), "--format", "json"}).status, 0);
  const fs::path out = dir / "export";
  ASSERT_TRUE(fs::exists(out / "radon_annual.csv"));
  EXPECT_TRUE(fs::exists(out / "run_info.csv")) << "the tables of the same run went";
  EXPECT_TRUE(listed(manifest_files(out), "KEM.json"));
  EXPECT_TRUE(listed(manifest_files(out), "radon_annual.csv"));
  test::write_file(out / "notes.txt", "the assessor's own notes\n");

  fs::copy_file(test::reference_case(kPlainCase) / "KEM.INP", dir / "KEM.INP",
                fs::copy_options::overwrite_existing);
  run_deck(dir);
  test::ToolRun again = kem_export({dir.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_FALSE(fs::exists(out / "radon_annual.csv")) << "a table of the earlier deck stayed";
  EXPECT_FALSE(fs::exists(out / "KEM.json")) << "the earlier run's JSON stayed";
  EXPECT_TRUE(fs::exists(out / "annual_transport.csv"));
  EXPECT_EQ(test::read_file(out / "notes.txt"), "the assessor's own notes\n");
  EXPECT_FALSE(listed(manifest_files(out), "radon_annual.csv"));
  EXPECT_FALSE(listed(manifest_files(out), "KEM.json"));
  EXPECT_TRUE(listed(manifest_files(out), "run_info.csv"));
}

TEST(ExportManifest, FilesNoManifestListsAreNeverRemovedAndRefusedInTheWay) {
  const fs::path& run = completed_run(kPlainCase);
  struct Row {
    int line;
    std::vector<std::pair<std::string, std::string>> files;  // already in the directory
    bool force;
    int status;
    std::string message;  // empty: written
  };
  const Row rows[] = {
      {__LINE__, {{"plot.py", "print(1)\n"}}, false, 0, ""},
      {__LINE__,
       {{"annual_transport.csv", "mine\n"}},
       false,
       1,
       "annual_transport.csv: not a file of an earlier export"},
      {__LINE__, {{"annual_transport.csv", "mine\n"}}, true, 0, ""},
      // Listed by a manifest, but not one an export writes: nothing says what is whose.
      {__LINE__,
       {{kExportManifestName, "{\"files\": []}"}, {"plot.py", "print(1)\n"}},
       false,
       1,
       "not the manifest an export writes"},
      {__LINE__, {{kExportManifestName, "not json"}}, true, 1, "not the manifest an export writes"},
      // A manifest that lists a file outside the directory names nothing to remove there.
      {__LINE__,
       {{kExportManifestName,
         "{\"exports\": [{\"format\": \"json\", \"files\": [\"../KEM.INP\", \"/tmp\", \"..\"]}]}"},
        {"plot.py", "print(1)\n"}},
       false,
       0,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    const fs::path base = test::make_run_directory("export-in-the-way");
    const fs::path out = base / "out";
    fs::create_directory(out);
    test::write_file(base / "KEM.INP", "beside the export directory\n");
    for (const auto& [name, text] : row.files) test::write_file(out / name, text);
    std::vector<std::string> args = {run.string(), "--out", out.string()};
    if (row.force) args.push_back("--force");
    test::ToolRun r = kem_export(args);
    EXPECT_EQ(r.status, row.status) << r.err;
    if (row.message.empty()) {
      EXPECT_TRUE(fs::exists(out / "grand_totals.csv"));
    } else {
      EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(out / "grand_totals.csv")) << "a refused export wrote its tables";
    }
    for (const auto& [name, text] : row.files) {
      if (name == kExportManifestName) continue;
      ASSERT_TRUE(fs::exists(out / name)) << name << " was removed";
      if (row.status != 0) {
        EXPECT_EQ(test::read_file(out / name), text) << name;
      }
    }
    EXPECT_EQ(test::read_file(base / "KEM.INP"), "beside the export directory\n");
  }
}

TEST(ExportManifest, ARunDirectoryInUseIsRefusedNamingItsHolder) {
  const fs::path& run = completed_run(kPlainCase);
  records::DirectoryLock held;
  ASSERT_EQ(held.acquire(run), "");
  const fs::path out = test::make_run_directory("export-locked") / "out";
  test::ToolRun r = kem_export({run.string(), "--out", out.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("in use by another run"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("process " + std::to_string(::getpid())), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out)) << "an export of a run in use wrote something";
  held.release();
  EXPECT_EQ(kem_export({run.string(), "--out", out.string()}).status, 0);
  EXPECT_FALSE(fs::exists(run / records::kLockFileName)) << "the export left its lock file";
}

}  // namespace
}  // namespace kem::app
