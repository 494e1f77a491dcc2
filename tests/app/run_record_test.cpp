// The run record KEM.RUN.json: written at the end of a run that completed, stopped or
// failed to write its outputs, with digests that sha256sum agrees with; export and report
// refuse results whose deck or results file no longer match it, and show where the
// results come from.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/tool_run.h"
#include "cli/cli.h"
#include "kem/kem.h"
#include "support/file_size_limit.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

using test::sha256sum;

using ToolResult = test::ToolRun;

// The arguments begin with the command, such as export; the name of the program is not among them.
ToolResult kem(std::vector<std::string> args) {
  return test::run_tool(std::move(args));
}

// Covers two completed runs, a fatal stop and a failure to write. The record is read straight
// after each run, so an ending that left none fails at once.
TEST(RunRecord, EveryRunThatWritesItsOutputsLeavesItsRecord) {
  struct Row {
    int line;
    std::string base;
    // small_site completes with 0 here and ends in an output error with 16384, so the limit alone
    // makes the difference between those two rows.
    rlim_t file_size_limit;
    std::string outcome;
    std::string reason;  // "" for none; "{dir}" stands for the run directory
    // Empty when the run reads no climate file; the record must then hold null and not an object
    // with empty fields.
    std::string climate_file;
  };
  const Row rows[] = {
      {__LINE__, "small_site", 0, "completed", "", ""},
      {__LINE__, "climate_model", 0, "completed", "", "INFIL.INP"},
      {__LINE__, "bad_count", 0, "fatal stop", "INVALID NUMBER OF NUCLIDES", ""},
      {__LINE__, "small_site", 16384, "output error", "{dir}/KEM.OUT: cannot write: File too large",
       ""},
  };
  const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.base << ")");
    const fs::path dir = test::prepare_reference_case(row.base);
    const RunResult run = test::run_with_file_size_limit(dir, row.file_size_limit);
    // The directory is known only once the case is prepared, so its path is put into a copy of the
    // row's text here. The 5 below is the length of "{dir}".
    std::string reason = row.reason;
    if (const std::size_t at = reason.find("{dir}"); at != std::string::npos)
      reason.replace(at, 5, dir.string());
    const nlohmann::json record = nlohmann::json::parse(test::read_file(dir / "KEM.RUN.json"));
    EXPECT_EQ(record["kem_version"], KEM_VERSION);
    EXPECT_TRUE(std::regex_match(record["started"].get<std::string>(), utc));
    EXPECT_TRUE(std::regex_match(record["ended"].get<std::string>(), utc));
    // Both times have the same fixed width and run from year down to second, so comparing the
    // strings compares the times. They may be equal, as a run can start and end within one second.
    EXPECT_LE(record["started"].get<std::string>(), record["ended"].get<std::string>());
    EXPECT_EQ(record["outcome"], row.outcome) << run.message;
    if (reason.empty()) {
      EXPECT_TRUE(record["reason"].is_null());
    } else {
      EXPECT_EQ(record["reason"], reason);
    }
    // The digests are compared with the files as they are on disk after the run. This holds for
    // the stopped run and for the one cut off by the size limit too, so the record must describe
    // partly written files as they were left.
    EXPECT_EQ(record["deck"]["sha256"], sha256sum(dir / "KEM.INP"));
    EXPECT_EQ(record["report"]["sha256"], sha256sum(dir / "KEM.OUT"));
    EXPECT_EQ(record["results"]["sha256"], sha256sum(dir / "KEM.GRP"));
    if (row.climate_file.empty()) {
      EXPECT_TRUE(record["climate_file"].is_null());
    } else {
      EXPECT_EQ(record["climate_file"]["name"], row.climate_file);
      EXPECT_EQ(record["climate_file"]["sha256"], sha256sum(dir / row.climate_file));
    }
  }
}

// A missing deck ends the run before the outputs: the earlier run's files and record stay.
TEST(RunRecord, ARunThatNeverReachedItsOutputsLeavesTheEarlierRecord) {
  const fs::path dir = test::prepare_reference_case("small_site");
  ASSERT_EQ(run_assessment(dir).outcome, Outcome::completed);
  const std::string earlier = test::read_file(dir / "KEM.RUN.json");
  fs::remove(dir / "KEM.INP");
  EXPECT_EQ(run_assessment(dir).outcome, Outcome::input_error);
  // The whole text is compared. A record written by the second run would differ at least in its
  // outcome.
  EXPECT_EQ(test::read_file(dir / "KEM.RUN.json"), earlier);
}

// Each row makes a fresh run, edits one file afterwards and expects all the commands that read the
// results to refuse, with the message that names the file that was changed.
TEST(RunRecord, ReadersRefuseResultsWhoseDeckOrResultsChangedAfterTheRun) {
  struct Row {
    int line;
    std::string name;
    std::string file;  // the file edited after the run
    // In each row the old and the new text have the same length, so the rest of the file stays in
    // its place.
    std::string from;  // its text replaced
    std::string to;
    std::string message;
  };
  const std::string deck_changed =
      "KEM.INP was changed after the run that wrote KEM.GRP (its SHA-256 is not the one in "
      "KEM.RUN.json): run the deck again";
  const std::string results_changed =
      "KEM.GRP is not the results file the run wrote (its SHA-256 is not the one in "
      "KEM.RUN.json): run the deck again";
  const Row rows[] = {
      // Renaming a nuclide would relabel every table of the results.
      {__LINE__, "nuclide-renamed", "KEM.INP", "TC-99 ", "TC-98 ", deck_changed},
      {__LINE__, "value-changed", "KEM.INP", "3.0E+07", "4.0E+07", deck_changed},
      {__LINE__, "title-changed", "KEM.INP", "FORMER", "LATTER", deck_changed},
      {__LINE__, "results-changed", "KEM.GRP", "E+00", "E+01", results_changed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.name << ")");
    const fs::path dir = test::prepare_reference_case("small_site");
    ASSERT_EQ(run_assessment(dir).outcome, Outcome::completed);
    std::string text = test::read_file(dir / row.file);
    // Replaces each occurrence, searching from the start every time. The loop ends because no
    // replacement brings back the text it replaced; a row whose `to` contained its `from` would
    // run forever. If `from` were not in the file, nothing would change and the commands would not
    // refuse.
    for (std::size_t at; (at = text.find(row.from)) != std::string::npos;)
      text.replace(at, row.from.size(), row.to);
    test::write_file(dir / row.file, text);
    // Each export has a directory of its own, so the checks after the loop can tell which format
    // left a file behind.
    const std::vector<std::vector<std::string>> commands = {
        {"export", dir.string(), "--out", (dir / "csv").string()},
        {"export", dir.string(), "-f", "json", "--out", (dir / "json").string()},
        {"export", dir.string(), "-f", "xlsx", "--out", (dir / "xlsx").string()},
        {"report", dir.string()},
    };
    for (const auto& command : commands) {
      SCOPED_TRACE(command.front() + " " + command.back());
      const ToolResult result = kem(command);
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    }
    // An exit status of 1 is not enough: the refusal must come before these outputs are written.
    EXPECT_FALSE(fs::exists(dir / "csv" / "grand_totals.csv"));
    EXPECT_FALSE(fs::exists(dir / "json" / "KEM.json"));
    EXPECT_FALSE(fs::exists(dir / "xlsx" / "KEM.xlsx"));
    EXPECT_FALSE(fs::exists(dir / "KEM.html"));
  }
}

TEST(RunRecord, ExportAndReportShowWhereTheResultsComeFrom) {
  const fs::path dir = test::prepare_reference_case("small_site");
  ASSERT_EQ(run_assessment(dir).outcome, Outcome::completed);
  // Taken from the files themselves and not from KEM.RUN.json, so the three outputs are checked
  // against the deck and results on disk.
  const std::string deck = sha256sum(dir / "KEM.INP");
  const std::string results = sha256sum(dir / "KEM.GRP");

  // Without --out the files go to the directory export inside the run directory.
  ASSERT_EQ(kem({"export", dir.string(), "-f", "json"}).status, 0);
  const nlohmann::json document =
      nlohmann::json::parse(test::read_file(dir / "export" / "KEM.json"));
  const nlohmann::json& provenance = document["run"]["provenance"];
  EXPECT_EQ(provenance["kem_version"], KEM_VERSION);
  EXPECT_EQ(provenance["deck_sha256"], deck);
  EXPECT_EQ(provenance["results_sha256"], results);

  // Without -f the format is CSV. This export goes to the directory the JSON export has already
  // made, so an existing directory must be accepted.
  ASSERT_EQ(kem({"export", dir.string()}).status, 0);
  const std::string csv = test::read_file(dir / "export" / "run_info.csv");
  // The name with its comma before the value and the newline after it make the match cover the
  // complete row, so a longer value that merely begins the same way is not accepted.
  EXPECT_NE(csv.find("deck_sha256," + deck + "\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("kem_version," + std::string(KEM_VERSION) + "\n"), std::string::npos);

  ASSERT_EQ(kem({"report", dir.string()}).status, 0);
  const std::string page = test::read_file(dir / "KEM.html");
  // The label is searched together with its value, so a digest shown under the wrong label fails.
  EXPECT_NE(page.find("<dt>Run by</dt><dd>kem " + std::string(KEM_VERSION) + "</dd>"),
            std::string::npos);
  EXPECT_NE(page.find("<dt>Deck KEM.INP SHA-256</dt><dd><code>" + deck + "</code>"),
            std::string::npos);
  EXPECT_NE(page.find("<dt>Results KEM.GRP SHA-256</dt><dd><code>" + results + "</code>"),
            std::string::npos);
}

}  // namespace
}  // namespace kem::app
