// Whole runs through the command-line tool: the results file block by block, and the
// structure of the report and the results file of every complete deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "effects/effects_fixture.h"
#include "support/test_support.h"

namespace kem {
namespace {

namespace fs = std::filesystem;
using test::fields_of;
using test::records_of;

int run_kem(const fs::path& dir) {
  const std::string command = std::string("\"") + KEM_BINARY + "\" \"" + dir.string() + "\" >\"" +
                              (dir / "stdout").string() + "\" 2>&1";
  return std::system(command.c_str());
}

std::string i5(int v) {
  std::string s = std::to_string(v);
  return std::string(5 - s.size(), ' ') + s;
}

struct Deck {
  int line;
  const char* name;
  int nuclides;
  bool radon;
  int model_years;  // of the infiltration model, 0 when the deck gives the infiltration
  int dnie_tables;
  std::vector<int> report_years;
};

void PrintTo(const Deck& d, std::ostream* os) {
  *os << d.name;
}

class ResultsFileBlocks : public testing::TestWithParam<Deck> {};

// The blocks of the results file in their order, record by record with the number of
// values of each: a record of more values than its format holds continues on the next
// line, after `per_line` values.
TEST_P(ResultsFileBlocks, RecordsOfEveryBlock) {
  const Deck& d = GetParam();
  const fs::path dir = test::prepare_reference_case(d.name);
  ASSERT_EQ(run_kem(dir), 0);
  const auto r = records_of(test::read_file(dir / "KEM.GRP"));
  const std::size_t n = static_cast<std::size_t>(d.nuclides);
  const std::size_t reported = n + (d.radon ? 1 : 0);  // the nuclides and the last slot

  std::size_t at = 0;
  // `count` records of `values` values each.
  auto block = [&](const char* what, std::size_t count, std::size_t values,
                   std::size_t per_line = 12) {
    SCOPED_TRACE(what);
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t left = values; left > 0; left -= std::min(left, per_line)) {
        ASSERT_LT(at, r.size());
        EXPECT_EQ(fields_of(r[at]).size(), std::min(left, per_line))
            << "line " << at + 1 << ": " << r[at];
        ++at;
      }
    }
  };
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0], "\"\t 0.00000E+00");
  at = 1;
  block("infiltration model years", static_cast<std::size_t>(d.model_years), 9);
  ASSERT_LT(at, r.size());
  EXPECT_EQ(r[at], "\t   -1");
  block("marker", 1, 1);
  block("saturation", 1, 2);
  block("initial transport", n, 9);
  block("soil loss", 1, 6);
  block("in-growth tables", n * static_cast<std::size_t>(d.dnie_tables), 4);
  for (int year : d.report_years) {
    SCOPED_TRACE(year);
    ASSERT_LT(at, r.size());
    EXPECT_EQ(r[at].substr(0, 6), "\t" + i5(year));
    block("year", 1, 9);
    block("nuclide transport", n, 8);
    block("onsite concentrations", reported, 5);
    block("local concentrations", reported, 4);
    if (d.radon) block("radon results", 4, 1);
    block("pathway risks", 2, 7, 10);
    block("nuclide genetic risks", 1, n + 1, 10);
  }
  block("onsite averages and maxima", reported, 9);
  block("offsite averages and maxima", reported, 9);
  block("foods by air", n, 9);
  block("foods by irrigation", n, 9);
  block("onsite intakes", reported, 2);
  block("offsite intakes", reported, 2);
  block("aggregates", reported, 6);
  block("water fraction", n, 1);
  block("maximum collective exposure", reported, 10);
  // 40 records, or 42 with a radon group: pathways, nuclides, then the fatal-cancer and
  // the genetic table of 18 records each (the fatal one with its radon row), each ending
  // with the shares of the total, which have no total column.
  block("pathway risks", 2, 7, 10);
  block("nuclide fatal and genetic risks", 2, n + 1, 10);
  if (d.radon) block("radon shares", 1, n + 1, 10);
  block("fatal-cancer table", d.radon ? 18 : 17, n + 1, 10);
  block("fatal shares of the total", 1, n, 10);
  block("genetic table", 17, n + 1, 10);
  block("genetic shares of the total", 1, n, 10);
  block("millennium releases", n, 10);
  block("in transit", reported, 3);
  block("residual health effects", n + (d.radon ? 1 : 0), 3);
  block("summary table", n, 9);
  block("totals", 1, 4);
  block("grand totals", 3, 4);
  ASSERT_EQ(at + 1, r.size());
  EXPECT_EQ(r[at], "\t 0.00000E+00\"");
}

INSTANTIATE_TEST_SUITE_P(
    Decks, ResultsFileBlocks,
    testing::Values(Deck{__LINE__, "small_site", 3, false, 0, 2, {1, 5, 10, 15, 20}},
                    Deck{__LINE__, "radon_house", 4, true, 0, 2, {1, 2, 14, 26, 38, 50}},
                    Deck{__LINE__, "climate_model", 3, false, 3, 2, {1, 8, 16, 24, 32, 40}},
                    Deck{__LINE__, "farm_application", 4, false, 0, 2, {1, 6, 12, 18, 24, 30}},
                    // 18 nuclides: the risk records continue on a second line.
                    Deck{__LINE__, "many_nuclides", 18, true, 0, 2, {1, 50, 100, 150, 200}}),
    [](const testing::TestParamInfo<Deck>& instance) { return std::string(instance.param.name); });

// Every complete deck: the examples and the complete reference decks.
std::vector<fs::path> complete_decks() {
  std::vector<fs::path> decks;
  const fs::path examples = fs::path(KEM_SOURCE_DIR) / "examples";
  if (fs::is_directory(examples)) {
    for (const auto& e : fs::directory_iterator(examples)) {
      if (e.is_directory() && fs::exists(e.path() / "KEM.INP")) decks.push_back(e.path());
    }
  }
  for (const char* name :
       {"small_site", "radon_house", "climate_model", "farm_application", "many_nuclides"}) {
    decks.push_back(test::reference_case(name));
  }
  return decks;
}

// A value that is not a number.
bool bad_value_text(const std::string& s) {
  return s.find("NaN") != std::string::npos || s.find("Inf") != std::string::npos;
}

// A line of numbers with a field that did not fit (headings use asterisks too, but
// never beside a number with a decimal point).
bool overflowing_field(const std::string& text) {
  for (const std::string& line : records_of(text)) {
    if (line.find("***") == std::string::npos) continue;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      if (line[i] == '.' && std::isdigit(static_cast<unsigned char>(line[i + 1]))) return true;
    }
  }
  return false;
}

TEST(CompleteRuns, ReportAndResultsAreWellFormed) {
  for (const fs::path& deck : complete_decks()) {
    SCOPED_TRACE(deck.string());
    const fs::path dir = test::make_run_directory("complete-" + deck.filename().string());
    for (const auto& e : fs::directory_iterator(deck)) {
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    }
    ASSERT_EQ(run_kem(dir), 0) << test::read_file(dir / "stdout");

    const auto grp = records_of(test::read_file(dir / "KEM.GRP"));
    ASSERT_GE(grp.size(), 2u);
    EXPECT_EQ(grp.front(), "\"\t 0.00000E+00");
    EXPECT_EQ(grp.back(), "\t 0.00000E+00\"");
    for (std::size_t i = 1; i + 1 < grp.size(); ++i) {
      const std::string& rec = grp[i];
      EXPECT_EQ(rec.find('*'), std::string::npos) << "record " << i + 1 << ": " << rec;
      EXPECT_FALSE(bad_value_text(rec)) << "record " << i + 1 << ": " << rec;
      // Every field is a tab and a number in its 12 (real) or 5 (integer) columns.
      std::size_t pos = 0;
      while (pos < rec.size()) {
        ASSERT_EQ(rec[pos], '\t') << "record " << i + 1 << ": " << rec;
        std::size_t end = rec.find('\t', pos + 1);
        if (end == std::string::npos) end = rec.size();
        const std::string field = rec.substr(pos + 1, end - pos - 1);
        EXPECT_TRUE(field.size() == 12 || field.size() == 5) << "record " << i + 1 << ": " << rec;
        char* stop = nullptr;
        std::strtod(field.c_str(), &stop);
        EXPECT_EQ(*stop, '\0') << "record " << i + 1 << ": " << rec;
        pos = end;
      }
    }

    // The report after the deck echo: the blocks of the years and of the end in order.
    const std::string out = test::read_file(dir / "KEM.OUT");
    const std::size_t years_start = out.find("ANNUAL SUMMARY *");
    ASSERT_NE(years_start, std::string::npos);
    EXPECT_FALSE(bad_value_text(out.substr(years_start)));
    EXPECT_FALSE(overflowing_field(out.substr(years_start)));
    std::size_t at = years_start;
    for (const char* heading : {"NUCLIDE TRANSPORT INFORMATION",
                                "ONSITE ENVIRONMENTAL CONCENTRATIONS",
                                "LOCAL POPULATION ENVIRONMENTAL CONCENTRATIONS",
                                "PATHWAY RISK SUMMARY",
                                "MAXIMUM AND AVERAGE ONSITE CONCENTRATIONS",
                                "MAXIMUM AND AVERAGE OFFSITE",
                                "FOODS DUE TO ATMOSPHERIC DEPOSITION",
                                "FOODS DUE TO IRRIGATION",
                                "ANNUAL ONSITE INTAKE",
                                "ANNUAL OFFSITE INTAKE",
                                "AGGREGATED VALUES",
                                "FRACTION OF TOTAL INGESTION DUE TO WATER",
                                "MAXIMUM ANNUAL COLLECTIVE EXPOSURE",
                                "PATHWAY RISK SUMMARY",
                                "NUCLIDE RISK SUMMARY",
                                "FATAL CANCER RATE",
                                "COLLECTIVE GENETIC EFFECT",
                                "RESIDUAL RADIOACTIVITY RELEASED OUTSIDE",
                                "TRANSIT IN YEAR 10000",
                                "HEALTH EFFECTS RESULTING FROM RESIDUAL",
                                "SUMMARY TABLE FOR YEAR",
                                "SUMMARY OF HEALTH IMPACTS",
                                "GRAND TOTAL CANCER INCIDENCE"}) {
      const std::size_t next = out.find(heading, at);
      ASSERT_NE(next, std::string::npos) << heading;
      at = next;
    }
    EXPECT_EQ(out.substr(out.size() - 7), "CASES\r\n");
  }
}

}  // namespace
}  // namespace kem
