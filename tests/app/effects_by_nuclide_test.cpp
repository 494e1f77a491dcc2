// The report years' effects by nuclide and pathway that a run writes to KEM.EFFECTS.csv:
// summed over the nuclides they give the pathway totals of the results file, radon is
// credited to its parent, and readers refuse a file that is not the one the run wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/tool_error.h"
#include "kem/kem.h"
#include "results/effects_table.h"
#include "results/results_file.h"
#include "support/file_size_limit.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

ResultsTables completed_run(const std::string& reference) {
  const fs::path dir = test::prepare_reference_case(reference);
  const RunResult run = run_assessment(dir);
  if (run.outcome != Outcome::completed) throw std::runtime_error(run.message);
  return read_results(dir);
}

// KEM.GRP holds 1P,E12.5: six significant digits of the model's float.
void expect_printed_equal(double printed, double from_effects) {
  EXPECT_NEAR(printed, from_effects, 6e-6 * std::fabs(printed) + 1e-30)
      << "results file " << printed << ", effects by nuclide " << from_effects;
}

TEST(EffectsByNuclide, SummedOverNuclidesTheyGiveThePathwayTotalsOfTheLastReportYear) {
  struct Row {
    int line;
    std::string reference;
  };
  const Row rows[] = {
      {__LINE__, "small_site"},
      {__LINE__, "radon_house"},
      {__LINE__, "many_nuclides"},
      {__LINE__, "farm_application"},
  };
  const std::map<std::string, std::string> pathways = {{"ingestion", "ingestion"},
                                                       {"inhalation", "inhalation"},
                                                       {"air_immersion", "air_immersion"},
                                                       {"ground_surface", "ground_surface"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.reference << ")");
    const ResultsTables results = completed_run(row.reference);
    const Table& effects = results.table(kEffectsTableName);
    const Table& totals = results.table("pathway_risk");
    const std::size_t last = totals.rows.size() - 1;
    const double year = totals.number(last, "year");
    std::map<std::string, double> fatal;
    std::map<std::string, double> genetic;
    std::size_t rows_of_year = 0;
    for (std::size_t r = 0; r < effects.rows.size(); ++r) {
      if (effects.number(r, "year") != year) continue;
      ++rows_of_year;
      fatal[effects.text(r, "pathway")] += effects.number(r, "fatal_cancer");
      genetic[effects.text(r, "pathway")] += effects.number(r, "genetic_effects");
    }
    EXPECT_EQ(rows_of_year, 4 * results.run().nuclides.size());
    for (const auto& [pathway, column] : pathways) {
      SCOPED_TRACE(pathway);
      expect_printed_equal(totals.number(last, "fatal_" + column), fatal[pathway]);
      expect_printed_equal(totals.number(last, "genetic_" + column), genetic[pathway]);
    }
  }
}

// The results file gives every report year's genetic effects by nuclide (radon credited):
// the effects by nuclide summed over their pathways give the same, year by year.
TEST(EffectsByNuclide, EveryReportYearsNuclideTotalsAreThoseOfTheResultsFile) {
  for (const char* reference : {"small_site_every_year", "radon_house", "many_nuclides"}) {
    SCOPED_TRACE(reference);
    const ResultsTables results = completed_run(reference);
    const Table& effects = results.table(kEffectsTableName);
    const Table& genetic = results.table("nuclide_genetic_risk");
    std::map<std::pair<double, std::string>, double> summed;
    for (std::size_t r = 0; r < effects.rows.size(); ++r) {
      summed[{effects.number(r, "year"), effects.text(r, "nuclide")}] +=
          effects.number(r, "genetic_effects");
    }
    std::size_t compared = 0;
    for (std::size_t r = 0; r < genetic.rows.size(); ++r) {
      if (genetic.text(r, "nuclide") == "TOTAL") continue;
      const auto key = std::make_pair(genetic.number(r, "year"), genetic.text(r, "nuclide"));
      ASSERT_TRUE(summed.contains(key)) << key.first << " " << key.second;
      expect_printed_equal(genetic.number(r, "genetic"), summed[key]);
      ++compared;
    }
    EXPECT_EQ(compared, summed.size());
  }
}

// In the radon house TH-230 is the one radon parent: its inhalation holds the radon slot's
// fatal cancers and incidence (the built-in factors 1.16E-6 and 1.16E-5, so ten times as
// many cases as deaths) and no genetic effect; no other nuclide and no other pathway gets
// any. Nearly all inhalation is radon's, so without the crediting the nuclides would fall
// far short of the results file's inhalation total.
TEST(EffectsByNuclide, RadonIsCreditedToItsParentsInhalationOnly) {
  const ResultsTables results = completed_run("radon_house");
  const Table& effects = results.table(kEffectsTableName);
  const Table& totals = results.table("pathway_risk");
  std::size_t parent_rows = 0;
  for (std::size_t r = 0; r < effects.rows.size(); ++r) {
    const std::string nuclide = effects.text(r, "nuclide");
    const std::string pathway = effects.text(r, "pathway");
    SCOPED_TRACE(testing::Message()
                 << effects.number(r, "year") << " " << nuclide << " " << pathway);
    const double fatal = effects.number(r, "fatal_cancer_from_radon");
    const double incidence = effects.number(r, "cancer_incidence_from_radon");
    EXPECT_EQ(effects.number(r, "genetic_effects_from_radon"), 0.0);
    if (nuclide != "TH-230" || pathway != "inhalation") {
      EXPECT_EQ(fatal, 0.0);
      EXPECT_EQ(incidence, 0.0);
      continue;
    }
    ++parent_rows;
    ASSERT_GT(fatal, 0.0);
    EXPECT_NEAR(incidence / fatal, 10.0, 1e-5);
    EXPECT_LE(fatal, effects.number(r, "fatal_cancer"));
    EXPECT_LE(incidence, effects.number(r, "cancer_incidence"));
    for (std::size_t t = 0; t < totals.rows.size(); ++t) {
      if (totals.number(t, "year") != effects.number(r, "year")) continue;
      EXPECT_GT(fatal, 0.5 * totals.number(t, "fatal_inhalation"));
    }
  }
  EXPECT_EQ(parent_rows, totals.rows.size());
}

TEST(EffectsByNuclide, ReadersRefuseAnEffectsFileTheRunDidNotWrite) {
  struct Row {
    int line;
    std::string change;  // "edit" or "remove"
    std::string message;
  };
  const Row rows[] = {
      {__LINE__, "edit", "KEM.EFFECTS.csv is not the effects file the run wrote"},
      {__LINE__, "remove", "KEM.EFFECTS.csv, which the run wrote beside KEM.GRP, is missing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.change << ")");
    const fs::path dir = test::prepare_reference_case("small_site");
    ASSERT_EQ(run_assessment(dir).outcome, Outcome::completed);
    const fs::path file = dir / "KEM.EFFECTS.csv";
    if (row.change == "edit") {
      std::string text = test::read_file(file);
      text.replace(text.rfind(',') + 1, 1, "9");
      test::write_file(file, text);
    } else {
      fs::remove(file);
    }
    try {
      read_results(dir);
      ADD_FAILURE() << "read without complaint";
    } catch (const ToolError& e) {
      EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
    }
  }
}

// Every run that writes its record writes the effects file with the report years it
// completed, and the record holds its digest; a run whose outputs failed leaves none, not
// even an earlier run's, and its record says so.
TEST(EffectsByNuclide, TheEffectsFileFollowsHowTheRunEnded) {
  struct Row {
    int line;
    std::string base;
    rlim_t file_size_limit;
    std::string outcome;
    std::size_t lines;  // of the effects file; 0: none
  };
  const Row rows[] = {
      {__LINE__, "small_site", 0, "completed", 2 + 5 * 3 * 4},
      {__LINE__, "bad_count", 0, "fatal stop", 2},
      {__LINE__, "small_site", 16384, "output error", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.base << ")");
    const fs::path dir = test::prepare_reference_case(row.base);
    // An earlier run's file, which the run replaces or removes.
    test::write_file(dir / "KEM.EFFECTS.csv", "an earlier run's effects\n");
    test::run_with_file_size_limit(dir, row.file_size_limit);
    const nlohmann::json record = nlohmann::json::parse(test::read_file(dir / "KEM.RUN.json"));
    EXPECT_EQ(record["outcome"], row.outcome);
    if (row.lines == 0) {
      EXPECT_FALSE(fs::exists(dir / "KEM.EFFECTS.csv"));
      EXPECT_TRUE(record["effects"].is_null());
      continue;
    }
    EXPECT_EQ(test::lines_of(test::read_file(dir / "KEM.EFFECTS.csv")).size(), row.lines);
    EXPECT_EQ(record["effects"]["name"], "KEM.EFFECTS.csv");
    EXPECT_EQ(record["effects"]["sha256"], test::sha256sum(dir / "KEM.EFFECTS.csv"));
  }
}

TEST(EffectsByNuclide, TextThatIsNotAnEffectsFileIsRefusedWithItsLine) {
  const std::string header =
      "year,nuclide_index,nuclide,pathway,fatal_cancer_deaths_per_yr,cancer_incidence_cases_per_"
      "yr,genetic_effects_per_yr,fatal_cancer_from_radon_deaths_per_yr,cancer_incidence_from_"
      "radon_cases_per_yr,genetic_effects_from_radon_per_yr\n";
  struct Row {
    int line;
    std::string text;
    std::string message;  // "" when read
  };
  const Row rows[] = {
      {__LINE__, "# note\n" + header + "1,1,\"A,\"\"B\",ingestion,1,2,3,0,0,0\n", ""},
      {__LINE__, "year,nuclide\n", "KEM.EFFECTS.csv: line 1: not the header of an effects file"},
      {__LINE__, "# only a note\n", "KEM.EFFECTS.csv: no header: not an effects file"},
      {__LINE__, header + "1,1,CO-60,ingestion,1,2,3,0,0\n",
       "KEM.EFFECTS.csv: line 2: 9 fields where 10 belong"},
      {__LINE__, header + "1,1,CO-60,ingestion,1,2e,3,0,0,0\n",
       "KEM.EFFECTS.csv: line 2: cancer_incidence_cases_per_yr: \"2e\" is not a number"},
      {__LINE__, header + "x,1,CO-60,ingestion,1,2,3,0,0,0\n",
       "KEM.EFFECTS.csv: line 2: year: \"x\" is not a number"},
      {__LINE__, header + "nan,1,CO-60,ingestion,1,2,3,0,0,0\n",
       "KEM.EFFECTS.csv: line 2: year: \"nan\" is not a report year (a whole number)"},
      {__LINE__, header + "2.5,1,CO-60,ingestion,1,2,3,0,0,0\n",
       "KEM.EFFECTS.csv: line 2: year: \"2.5\" is not a report year (a whole number)"},
      {__LINE__, header + "1e300,1,CO-60,ingestion,1,2,3,0,0,0\n",
       "KEM.EFFECTS.csv: line 2: year: \"1e300\" is not a report year (a whole number)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line);
    try {
      const Table table = parse_effects(row.text);
      EXPECT_EQ(row.message, "");
      ASSERT_EQ(table.rows.size(), 1u);
      EXPECT_EQ(table.text(0, "nuclide"), "A,\"B");
      EXPECT_EQ(table.number(0, "genetic_effects"), 3.0);
    } catch (const ToolError& e) {
      EXPECT_EQ(std::string(e.what()), row.message);
    }
  }
}

}  // namespace
}  // namespace kem::app
