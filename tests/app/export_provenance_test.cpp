// Where exports go and what they say of their origin: DIR/export by default (a link or a
// file at that name refused), and the run's version, date and digests in run_info.csv,
// in KEM.json and in the workbook's document properties.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "app/tool_run.h"
#include "kem/kem.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

// The throw stands in for an ASSERT, which gtest allows only in functions returning void; the
// exception fails the calling test at once. Only the deck is copied, so each other file of the run
// in this directory comes from the run itself. Each caller passes a name of its own and gets a run
// it may add files to.
fs::path completed_run(std::string_view name) {
  const fs::path dir = test::make_run_directory(name);
  fs::copy_file(test::reference_case("small_site") / "KEM.INP", dir / "KEM.INP");
  const RunResult run = run_assessment(dir);
  if (run.outcome != Outcome::completed) throw std::runtime_error(run.message);
  return dir;
}

// Looks at one level only and does not follow links, so a link counts under its own name. The set
// makes two listings comparable whatever order the file system gives.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// The value of `item` in run_info.csv's rows of item,value.
std::string item_of(const std::string& csv, const std::string& item) {
  // The leading newline ties the match to the start of a line: "ended" would not be found inside
  // "run_ended,...". The first line of the file can therefore never match, which suits a header.
  // The value runs to the next newline, commas and quotes included, or to the end of the text if
  // no newline follows.
  const std::string key = "\n" + item + ",";
  const std::size_t at = csv.find(key);
  // A missing item comes back as a text that no expected value equals, so the comparison in the
  // caller fails and its message names the item.
  if (at == std::string::npos) return "(no " + item + ")";
  const std::size_t begin = at + key.size();
  return csv.substr(begin, csv.find('\n', begin) - begin);
}

TEST(ExportDirectory, ByDefaultTheTablesGoToDirExportNotBesideTheDeck) {
  const fs::path dir = completed_run("export-default");
  // Taken after the run and before the first export, so that the comparison at the end shows only
  // what the exports added.
  const std::set<std::string> run_files = names_in(dir);
  struct Row {
    int line;
    std::vector<std::string> extra;
    std::string file;
  };
  const Row rows[] = {
      {__LINE__, {}, "grand_totals.csv"},
      {__LINE__, {"-f", "json"}, "KEM.json"},
      {__LINE__, {"-f", "xlsx"}, "KEM.xlsx"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << row.file);
    std::vector<std::string> args = {"export", dir.string()};
    args.insert(args.end(), row.extra.begin(), row.extra.end());
    const test::ToolRun run = test::run_tool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GT(fs::file_size(dir / "export" / row.file), 0u);
    EXPECT_NE(run.out.find((dir / "export").string()), std::string::npos) << run.out;
  }
  // The run directory gains the export directory and nothing else.
  std::set<std::string> expected = run_files;
  // One name covers all three rows because they export into the same directory one after the
  // other. The sets must be equal, so a lock or temporary file left beside the deck fails the test
  // too.
  expected.insert("export");
  EXPECT_EQ(names_in(dir), expected);
  // The first row wrote this file; finding it here shows that the JSON and workbook exports after
  // it left the tables in place.
  EXPECT_TRUE(fs::exists(dir / "export" / "run_info.csv"));
}

TEST(ExportDirectory, ALinkOrAFileAtDirExportIsRefusedAndNothingIsWrittenThrough) {
  enum class At { link_to_directory, dangling_link, file };
  struct Row {
    int line;
    At at;
    std::string message;
  };
  const Row rows[] = {
      {__LINE__, At::link_to_directory, "export: is a link"},
      {__LINE__, At::dangling_link, "export: is a link"},
      {__LINE__, At::file, "export: is not a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    // The row's line number in the name gives each row a run directory without an "export" entry;
    // creating the link would fail where an earlier row's entry still stood.
    const fs::path dir = completed_run("export-at-name-" + std::to_string(row.line));
    const fs::path outside = test::make_run_directory("export-outside-" + std::to_string(row.line));
    switch (row.at) {
      case At::link_to_directory:
        fs::create_directory_symlink(outside, dir / "export");
        break;
      case At::dangling_link:
        // A link can be made to a target that does not exist. fs::exists follows links and reports
        // false for this one, so a check by existence alone would take the name for free.
        fs::create_directory_symlink(outside / "absent", dir / "export");
        break;
      case At::file:
        test::write_file(dir / "export", "mine\n");
        break;
    }
    const test::ToolRun run = test::run_tool({"export", dir.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    EXPECT_TRUE(names_in(outside).empty()) << "a file was written through the link";
    // For the dangling link, creating the export directory through it would make this target
    // appear. For the link to a directory, the emptiness check above does the work.
    EXPECT_FALSE(fs::exists(outside / "absent"));
    if (row.at == At::file) {
      EXPECT_EQ(test::read_file(dir / "export"), "mine\n");
    }
  }
}

TEST(ExportProvenance, EveryFormatNamesTheVersionTheRunDateAndTheDigests) {
  const fs::path dir = completed_run("export-provenance");
  const nlohmann::json record = nlohmann::json::parse(test::read_file(dir / "KEM.RUN.json"));
  // The digests are computed here from the files themselves and not read from the run's record, so
  // an export that passed on a wrong digest would fail. Only the end time is taken from the
  // record.
  const std::string deck = test::sha256sum(dir / "KEM.INP");
  const std::string results = test::sha256sum(dir / "KEM.GRP");
  const std::string ended = record["ended"];
  // An empty time would weaken the searches below: the one for the creation date would then accept
  // any element text ending in ">" before the closing tag.
  ASSERT_FALSE(ended.empty());

  ASSERT_EQ(test::run_tool({"export", dir.string()}).status, 0);
  const std::string csv = test::read_file(dir / "export" / "run_info.csv");
  struct Item {
    int line;
    std::string item;
    std::string value;
  };
  const Item items[] = {
      {__LINE__, "kem_version", KEM_VERSION},
      {__LINE__, "run_ended", ended},
      {__LINE__, "deck_sha256", deck},
      {__LINE__, "results_sha256", results},
      {__LINE__, "simulation_years", "20"},
      {__LINE__, "nuclides", "CO-60 SR-90 TC-99"},
      {__LINE__, "exported_by", std::string("kem ") + KEM_VERSION},
  };
  for (const Item& i : items) {
    SCOPED_TRACE(testing::Message() << "line " << i.line << ": " << i.item);
    EXPECT_EQ(item_of(csv, i.item), i.value) << csv;
  }

  ASSERT_EQ(test::run_tool({"export", dir.string(), "-f", "json"}).status, 0);
  const nlohmann::json doc = nlohmann::json::parse(test::read_file(dir / "export" / "KEM.json"));
  EXPECT_EQ(doc["run"]["provenance"]["run_ended"], ended);
  EXPECT_EQ(doc["run"]["provenance"]["deck_sha256"], deck);
  EXPECT_EQ(doc["run"]["exported_by"], std::string("kem ") + KEM_VERSION);

  ASSERT_EQ(test::run_tool({"export", dir.string(), "-f", "xlsx"}).status, 0);
  // The skip ends the test here, after the CSV and JSON checks have run; only the look inside the
  // workbook is left out.
  if (std::system("command -v unzip > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "unzip is not installed: the workbook's properties are not read";
  const std::string book = (dir / "export" / "KEM.xlsx").string();
  const std::string core = test::command_output("unzip -p '" + book + "' docProps/core.xml");
  const std::string custom = test::command_output("unzip -p '" + book + "' docProps/custom.xml");
  EXPECT_NE(core.find("<dc:title>FORMER ISOTOPE LABORATORY YARD"), std::string::npos) << core;
  EXPECT_NE(core.find("<dc:creator>kem " + std::string(KEM_VERSION) + "</dc:creator>"),
            std::string::npos)
      << core;
  // Created when the run ended: the same run exports to the same properties.
  EXPECT_NE(core.find(">" + ended + "</dcterms:created>"), std::string::npos) << core;
  EXPECT_NE(core.find(deck), std::string::npos) << "the deck's digest among the comments";
  // Closing tags are part of the search, so each property must hold the value and nothing more.
  // The search of the comments above asks only that the digest occurs somewhere.
  for (const std::string& value : {deck, results, ended}) {
    EXPECT_NE(custom.find("<vt:lpwstr>" + value + "</vt:lpwstr>"), std::string::npos)
        << value << " not among the custom properties: " << custom;
  }
}

}  // namespace
}  // namespace kem::app
