// kem export: the tables of a fresh run of a sample deck against its report, the three
// formats, and the refusal of an incomplete results file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/report_text.h"
#include "cli/commands.h"
#include "cli/tool_error.h"
#include "export/export_tables.h"
#include "kem/kem.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

// The command runs inside the test process, so a refusal arrives as an exception: error holds its
// text, not what a user would see on stderr.
struct CommandResult {
  int status = 0;
  std::string out;
  std::string error;
};

// `kem export ARGS` through the subcommand's own registration.
CommandResult kem_export(std::vector<std::string> args) {
  // The status is handed to the registration by reference and read after parsing, so it must live
  // as long as the app. A usage error found by CLI11 becomes 2, while a ToolError brings its own
  // status.
  CLI::App app;
  int status = 0;
  add_export_command(app, status);
  args.insert(args.begin(), "export");
  std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
  CommandResult result;
  testing::internal::CaptureStdout();
  try {
    app.parse(args);
    result.status = status;
  } catch (const CLI::ParseError& e) {
    result.status = 2;
    result.error = e.what();
  } catch (const ToolError& e) {
    result.status = e.status();
    result.error = e.what();
  }
  // Reached after success and after both kinds of refusal, since the catches do not rethrow. gtest
  // allows one capture of stdout at a time, so each call must end its own before the next begins.
  result.out = testing::internal::GetCapturedStdout();
  return result;
}

// A completed run of the small sample deck, made once.
const fs::path& sample_run() {
  // The initializer runs at the first call and the result is shared by the tests of this file, so
  // none may write into it: exports that succeed name another directory with --out. If the run
  // throws, the static stays uninitialized and the next call tries again.
  static const fs::path dir = [] {
    fs::path d = test::prepare_reference_case("small_site");
    RunResult run = run_assessment(d);
    if (run.outcome != Outcome::completed) throw std::runtime_error(run.message);
    return d;
  }();
  return dir;
}

struct Csv {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;

  std::size_t column(const std::string& name) const {
    auto it = std::find(header.begin(), header.end(), name);
    // Throwing names the missing column in the failure; returning the end position would have
    // callers index past the cells of a row.
    if (it == header.end()) throw std::runtime_error("no column " + name);
    return static_cast<std::size_t>(it - header.begin());
  }
};

// Our tables hold no quoted fields, so a plain split serves.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream s(line);
  std::string field;
  while (std::getline(s, field, ',')) fields.push_back(field);
  // getline yields empty fields between commas but none after a final comma: "TOTAL,5," gives two
  // fields in the loop and the third is added here. Without it a row ending in an empty cell would
  // be shorter than the header, and indexing by column would run past it.
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

Csv read_csv(const fs::path& path) {
  std::istringstream in(test::read_file(path));
  Csv csv;
  std::string line;
  std::getline(in, line);
  csv.header = split(line);
  while (std::getline(in, line)) csv.rows.push_back(split(line));
  return csv;
}

TEST(Export, CsvColumnsHoldTheValuesOfTheReport) {
  fs::path out = test::make_run_directory("export-csv");
  CommandResult r = kem_export({sample_run().string(), "--out", out.string()});
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_NE(r.out.find("tables written to"), std::string::npos);
  std::string report = test::read_file(sample_run() / "KEM.OUT");

  // The anchors lead to the right place in the report: a table heading recurs for each report
  // year, so the year's banner comes before it. The index counts values after the nuclide's name
  // from zero; onsite_well is the sixth value column of annual_transport, hence 5.
  struct Row {
    int line;
    const char* file;
    int year;  // 0: a table without years
    const char* nuclide;
    const char* header;
    std::vector<std::string_view> anchors;
    std::size_t index;
  };
  const Row rows[] = {
      {__LINE__,
       "annual_transport",
       1,
       "CO-60",
       "active_layer [Bq]",
       {"* YEAR     1 ANNUAL SUMMARY *", "NUCLIDE TRANSPORT INFORMATION"},
       0},
      {__LINE__,
       "annual_transport",
       15,
       "TC-99",
       "onsite_well [Bq]",
       {"* YEAR    15 ANNUAL SUMMARY *", "NUCLIDE TRANSPORT INFORMATION"},
       5},
      {__LINE__,
       "annual_transport",
       20,
       "SR-90",
       "bottom_layer [Bq]",
       {"* YEAR    20 ANNUAL SUMMARY *", "NUCLIDE TRANSPORT INFORMATION"},
       2},
      {__LINE__,
       "environment_onsite",
       10,
       "SR-90",
       "pore_water [Bq/m^3]",
       {"* YEAR    10 ANNUAL SUMMARY *", "ONSITE ENVIRONMENTAL"},
       1},
      {__LINE__,
       "environment_onsite",
       20,
       "TC-99",
       "well_water [Bq/m^3]",
       {"* YEAR    20 ANNUAL SUMMARY *", "ONSITE ENVIRONMENTAL"},
       3},
      {__LINE__,
       "environment_local",
       15,
       "CO-60",
       "air [Bq/m^3]",
       {"* YEAR    15 ANNUAL SUMMARY *", "LOCAL POPULATION ENVIRONMENTAL"},
       1},
      {__LINE__,
       "concentrations_onsite",
       0,
       "SR-90",
       "stream_maximum [Bq/m^3]",
       {"MAXIMUM AND AVERAGE ONSITE"},
       7},
      {__LINE__,
       "intakes_onsite",
       0,
       "SR-90",
       "ingestion [person*Bq/yr]",
       {"ANNUAL ONSITE INTAKE"},
       0},
      {__LINE__,
       "intakes_local",
       0,
       "TC-99",
       "inhalation [person*Bq/yr]",
       {"ANNUAL OFFSITE INTAKE"},
       1},
      {__LINE__,
       "collective_exposure_max",
       0,
       "CO-60",
       "ingestion [person*Bq/yr]",
       {"MAXIMUM ANNUAL COLLECTIVE EXPOSURE"},
       4},
      {__LINE__,
       "residual_in_transit",
       0,
       "TC-99",
       "remaining_at_site [Bq]",
       {"TRANSIT IN YEAR 10000"},
       1},
      {__LINE__,
       "summary_table",
       0,
       "CO-60",
       "released_downstream [Bq]",
       {"* SUMMARY TABLE FOR YEAR"},
       6},
  };
  std::map<std::string, Csv> files;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "line " << row.line << ": " << row.file << " " << row.header);
    // Several rows ask for the same table; each file is read at its first use and kept.
    if (!files.count(row.file)) files[row.file] = read_csv(out / (std::string(row.file) + ".csv"));
    const Csv& csv = files[row.file];
    std::size_t col = csv.column(row.header);
    std::size_t name_col = csv.column("nuclide");
    const std::vector<std::string>* found = nullptr;
    for (const auto& cells : csv.rows) {
      // The order matters: for a table without years the first operand is true and column("year"),
      // which would throw, is not called. Years are compared as text, so a cell of "15.0" would
      // not match 15.
      bool year_ok = row.year == 0 || cells[csv.column("year")] == std::to_string(row.year);
      if (year_ok && cells[name_col] == row.nuclide) found = &cells;
    }
    ASSERT_NE(found, nullptr);
    double expected = test_report::value_after(report, row.anchors, row.nuclide, row.index);
    // The tolerance is relative: an expected 1000 allows 0.6 either way, which covers a report
    // value rounded to four significant digits. An expected 0 allows no difference at all.
    EXPECT_NEAR(std::stod((*found)[col]), expected, std::fabs(expected) * 6e-4);
  }
}

TEST(Export, CsvHeadersGiveNamesAndUnitsInTheOrderOfTheReport) {
  fs::path out = test::make_run_directory("export-headers");
  ASSERT_EQ(kem_export({sample_run().string(), "-o", out.string()}).status, 0);
  struct Row {
    int line;
    const char* file;
    const char* header;
  };
  const Row rows[] = {
      {__LINE__, "annual_transport",
       "year,nuclide,active_layer [Bq],top_layer [Bq],bottom_layer [Bq],site_overflow [Bq],"
       "site_drainage [Bq],onsite_well [Bq],local_well [Bq],runoff [Bq]"},
      {__LINE__, "environment_local",
       "year,nuclide,surface_soil [Bq/kg],air [Bq/m^3],well_water [Bq/m^3],stream_water [Bq/m^3]"},
      {__LINE__, "grand_totals",
       "effect,residual [effects],population_years [yr],population [effects],grand_total "
       "[effects]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    std::string text = test::read_file(out / (std::string(row.file) + ".csv"));
    // The comparison covers the whole first line, so a changed name, unit or order fails, and so
    // does a carriage return before the newline.
    EXPECT_EQ(text.substr(0, text.find('\n')), row.header);
  }
  // Years are whole numbers, labels plain text; the totals row leaves empty cells.
  Csv summary = read_csv(out / "summary_table.csv");
  // One row for each of the deck's three nuclides and the totals row. This is an ASSERT because
  // the lines below index the fourth row.
  ASSERT_EQ(summary.rows.size(), 4u);
  EXPECT_EQ(summary.rows[3][0], "TOTAL");
  EXPECT_EQ(summary.rows[3][summary.column("pumped_from_wells [Bq]")], "");
  // Row 1 is the second report year of this deck, whose report years are 1, 5, 10, 15 and 20.
  EXPECT_EQ(read_csv(out / "pathway_risk.csv").rows[1][0], "5");
  EXPECT_FALSE(fs::exists(out / "radon_annual.csv"));  // no radon group on this deck
}

TEST(Export, JsonHoldsTheRunAndEveryTable) {
  fs::path out = test::make_run_directory("export-json");
  // The option stands before the run directory here, unlike in the other tests, so both orders of
  // arguments are exercised.
  ASSERT_EQ(kem_export({"--format", "json", sample_run().string(), "--out", out.string()}).status,
            0);
  nlohmann::json doc = nlohmann::json::parse(test::read_file(out / "KEM.json"));
  // The expected tables come from reading the run directly, so the check follows the results file
  // when tables are added, and holds the order of the tables as well as their names and row
  // counts.
  ResultsTables results = read_results(sample_run());
  EXPECT_EQ(doc["run"]["nuclides"], nlohmann::json({"CO-60", "SR-90", "TC-99"}));
  EXPECT_EQ(doc["run"]["report_years"], nlohmann::json({1, 5, 10, 15, 20}));
  ASSERT_EQ(doc["tables"].size(), results.tables().size());
  for (std::size_t i = 0; i < results.tables().size(); ++i) {
    SCOPED_TRACE(results.tables()[i].name);
    EXPECT_EQ(doc["tables"][i]["name"], results.tables()[i].name);
    EXPECT_EQ(doc["tables"][i]["rows"].size(), results.tables()[i].rows.size());
  }
  const nlohmann::json& grand = doc["tables"].back();
  // This table and the one taken below are found by counting from the end, so a table appended
  // after the grand totals would shift both. Column 4 is the grand total; the tolerance is one
  // part in ten thousand, accepting about 5.69683 to 5.69797.
  EXPECT_EQ(grand["name"], "grand_totals");
  EXPECT_EQ(grand["columns"][4]["unit"], "effects");
  EXPECT_NEAR(grand["rows"][0][4].get<double>(), 5.6974, 5.6974e-4);
  // An empty cell is null.
  const nlohmann::json& summary = doc["tables"][doc["tables"].size() - 2];
  EXPECT_TRUE(summary["rows"].back()[4].is_null());
}

TEST(Export, XlsxIsAWorkbookWithOneSheetPerTable) {
  fs::path out = test::make_run_directory("export-xlsx");
  CommandResult r = kem_export({sample_run().string(), "--format=xlsx", "--out", out.string()});
  ASSERT_EQ(r.status, 0) << r.error;
  std::string book = test::read_file(out / "KEM.xlsx");
  ASSERT_GE(book.size(), 4u);
  EXPECT_EQ(book.substr(0, 4), std::string("PK\x03\x04", 4));  // a zip archive
  if (std::system("command -v unzip > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "unzip is not installed: the sheets are not listed";
  }
  ResultsTables results = read_results(sample_run());
  std::string listing = test::command_output("unzip -l '" + (out / "KEM.xlsx").string() + "'");
  std::size_t sheets = 0;
  // Each pass finds one sheet entry, and stepping one character on keeps the next search from
  // finding the same one again. The count rests on the listing naming each sheet's path once.
  for (std::size_t at = 0; (at = listing.find("xl/worksheets/sheet", at)) != std::string::npos;
       ++at) {
    ++sheets;
  }
  EXPECT_EQ(sheets, results.tables().size() + 1);  // and the run_info sheet
  std::string workbook =
      test::command_output("unzip -p '" + (out / "KEM.xlsx").string() + "' xl/workbook.xml");
  for (const Table& t : results.tables()) {
    // With both quotes in the search the sheet's name must equal the table's, not merely begin
    // with it. Excel allows 31 characters in a sheet name, a limit that new table names must keep
    // to.
    EXPECT_NE(workbook.find("name=\"" + t.name + "\""), std::string::npos) << t.name;
  }
}

TEST(Export, RefusesAnIncompleteResultsFileAndBadUsage) {
  fs::path dir = test::make_run_directory("export-incomplete");
  fs::copy_file(sample_run() / "KEM.INP", dir / "KEM.INP");
  std::string grp = test::read_file(sample_run() / "KEM.GRP");
  // As a run that stopped in its years leaves it: no closing record.
  test::write_file(dir / "KEM.GRP", grp.substr(0, grp.size() / 2));

  struct Row {
    int line;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 1 goes with a run that cannot be exported, status 2 with wrong arguments. The first two
  // rows meet the same cut file under two formats and look for different parts of the message. The
  // pdf row may use the shared run because the format is refused before anything is written.
  const Row rows[] = {
      {__LINE__, {dir.string()}, 1, "kem export: KEM.GRP: the closing record"},
      {__LINE__, {dir.string(), "--format", "json"}, 1, "the run did not complete"},
      {__LINE__, {sample_run().string(), "--format", "pdf"}, 2, "pdf"},
      {__LINE__, {(dir / "absent").string()}, 2, "absent"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    CommandResult r = kem_export(row.args);
    EXPECT_EQ(r.status, row.status);
    EXPECT_NE(r.error.find(row.message), std::string::npos) << r.error;
  }
  // Checked after all rows, so no refusal, in either format, may have left output beside the deck
  // or in the default directory.
  EXPECT_FALSE(fs::exists(dir / "annual_transport.csv"));
  EXPECT_FALSE(fs::exists(dir / "KEM.json"));
  EXPECT_FALSE(fs::exists(dir / "export")) << "a refused export made its directory";
}

TEST(Export, NumbersReadBackExactly) {
  struct Row {
    int line;
    double value;
    const char* text;
  };
  // Texts are compared and not numbers, as NaN equals nothing, itself included. A whole number
  // comes out without a decimal point, 20.0 as "20", which is the form the year columns are
  // checked for above.
  const Row rows[] = {
      {__LINE__, 0.12, "0.12"},
      {__LINE__, 20.0, "20"},
      {__LINE__, -1.23456e-101, "-1.23456e-101"},
      {__LINE__, std::nan(""), "NaN"},
      {__LINE__, -HUGE_VAL, "-Infinity"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    EXPECT_EQ(number_text(row.value), row.text);
  }
  EXPECT_EQ(header_text({"air", "Bq/m^3"}), "air [Bq/m^3]");
  // A column without a unit gets its bare name, with no empty brackets; the lookups of "nuclide"
  // and "year" in the CSV files depend on this.
  EXPECT_EQ(header_text({"nuclide", ""}), "nuclide");
}

}  // namespace
}  // namespace kem::app
