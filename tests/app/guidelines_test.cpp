// Soil guidelines: the root search on known functions, and on whole runs of reference
// decks: without solubility limits the search finds what linear scaling gives; with U-238's
// solubility limit biting, linear scaling misses the target and the search meets it; a
// deck made at its guidelines has a sum of fractions equal to its number of nuclides.
#include "guidelines/guidelines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/tool_run.h"
#include "cli/tool_error.h"
#include "guidelines/guidelines_output.h"
#include "kem/kem.h"
#include "support/test_support.h"

namespace kem::guidelines {
namespace {

namespace fs = std::filesystem;

double relative(double a, double b) {
  return std::fabs(a - b) / std::fabs(b);
}

TEST(GuidelineSearch, FindsTheScaleOfKnownMeasures) {
  struct Row {
    int line;
    std::string what;
    std::function<double(double)> measure;
    double target;
    bool force_search;
    SearchStatus status;
    SearchMethod method;
    double scale;  // expected, to the tolerance of the measure
    int most_runs;
  };
  const auto linear = [](double s) { return 2.0e-3 * s; };
  // A measure that levels off above scale 10 (a solubility limit): linear scaling from the
  // deck's own inventory overshoots the target's scale.
  const auto limited = [](double s) { return s < 10.0 ? s : 10.0 + 0.1 * (s - 10.0); };
  const auto flat = [](double s) { return s < 1.0 ? s : 1.0; };
  const auto superlinear = [](double s) { return s * s; };
  const Row rows[] = {
      {__LINE__, "linear, confirmed", linear, 1.0, false, SearchStatus::found, SearchMethod::linear,
       500.0, 2},
      {__LINE__, "linear, searched", linear, 1.0, true, SearchStatus::found, SearchMethod::search,
       500.0, 40},
      {__LINE__, "linear below the deck", linear, 1.0e-6, true, SearchStatus::found,
       SearchMethod::search, 5.0e-4, 40},
      {__LINE__, "limit bites", limited, 20.0, false, SearchStatus::found, SearchMethod::search,
       110.0, 40},
      {__LINE__, "superlinear", superlinear, 50.0, false, SearchStatus::found, SearchMethod::search,
       std::sqrt(50.0), 40},
      {__LINE__, "already there", linear, 2.0e-3, false, SearchStatus::found, SearchMethod::linear,
       1.0, 1},
      {__LINE__, "levels off below the target", flat, 2.0, false, SearchStatus::not_reached,
       SearchMethod::linear, 0.0, 80},
      {__LINE__, "no response", [](double) { return 0.0; }, 1.0, false, SearchStatus::no_response,
       SearchMethod::linear, 0.0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.what << ")");
    int runs = 0;
    const Evaluate evaluate = [&](double s) {
      ++runs;
      return Evaluation{row.measure(s), ""};
    };
    SearchOptions options;
    options.force_search = row.force_search;
    const SearchResult r = find_scale(evaluate, row.target, options);
    EXPECT_EQ(r.status, row.status) << r.note;
    EXPECT_EQ(r.runs, runs);
    EXPECT_LE(runs, row.most_runs);
    if (row.status != SearchStatus::found) continue;
    EXPECT_EQ(r.method, row.method);
    EXPECT_LE(relative(row.measure(r.scale), row.target), 1e-3);
    EXPECT_EQ(r.measure, row.measure(r.scale));
    EXPECT_LE(relative(r.scale, row.scale), 2e-3);
  }
}

TEST(GuidelineSearch, ARunThatFailsEndsTheSearchWithItsReason) {
  const Evaluate evaluate = [](double s) {
    return s > 1.0 ? Evaluation{std::nullopt, "the run stopped"} : Evaluation{1e-3 * s, ""};
  };
  const SearchResult r = find_scale(evaluate, 1.0, SearchOptions{});
  EXPECT_EQ(r.status, SearchStatus::failed);
  EXPECT_EQ(r.note, "the run stopped");
}

std::string deck_of(const std::string& reference) {
  return test::read_file(test::reference_case(reference) / "KEM.INP");
}

GuidelineReport guidelines_of(const std::string& deck, double target, Measure measure,
                              bool search) {
  GuidelineOptions options;
  options.target = target;
  options.measure = measure;
  options.jobs = 4;
  options.search.force_search = search;
  return compute_guidelines(deck, options);
}

// One run of the deck with nuclide n alone at `scale` of its inventory.
double measure_alone(const std::string& deck, int n, double scale, Measure measure) {
  const Run run = kem::run(Deck::from_text(GuidelineDeck(deck).alone(n, scale)));
  EXPECT_TRUE(run.completed()) << run.message;
  return measure_of(run, measure).value;
}

// The small site has no solubility limit (leaching option 1): each guideline the search
// finds is the target over the measure per unit inventory of the nuclide alone.
TEST(Guidelines, WithoutSolubilityLimitsTheSearchFindsTheLinearGuideline) {
  const std::string deck = deck_of("small_site");
  struct Row {
    int line;
    Measure measure;
    double target;
  };
  const Row rows[] = {
      {__LINE__, Measure::grand_total, 1.0},
      {__LINE__, Measure::peak_fatal_rate, 1.0e-3},
      {__LINE__, Measure::individual_risk, 1.0e-4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "row at line " << row.line << " (" << info(row.measure).name << ")");
    const GuidelineReport report = guidelines_of(deck, row.target, row.measure, true);
    ASSERT_EQ(report.nuclides.size(), 3u);
    for (std::size_t n = 0; n < report.nuclides.size(); ++n) {
      const NuclideGuideline& g = report.nuclides[n];
      SCOPED_TRACE(g.nuclide);
      ASSERT_EQ(g.status, GuidelineStatus::found) << g.search.note;
      EXPECT_EQ(g.search.method, SearchMethod::search);
      const double per_unit =
          measure_alone(deck, static_cast<int>(n), 1.0, row.measure) / g.own.inventory;
      EXPECT_LE(relative(g.guideline.inventory, row.target / per_unit), 1e-3);
      // The concentration of the active layer follows the inventory.
      EXPECT_LE(relative(g.guideline.active_concentration / g.guideline.inventory,
                         g.own.active_concentration / g.own.inventory),
                1e-5);
    }
  }
}

// many_nuclides leaches by solubility (option 2) and U-238's limit bites at large
// inventories: the inventory linear scaling gives misses the target by more than 1e-3,
// the search's meets it.
TEST(Guidelines, WhereASolubilityLimitBitesTheSearchIsRightAndLinearScalingIsNot) {
  const std::string deck = deck_of("many_nuclides");
  const GuidelineDeck parsed(deck);
  int u238 = -1;
  for (int n = 0; n < parsed.nuclide_count(); ++n)
    if (parsed.nuclides()[static_cast<std::size_t>(n)] == "U-238") u238 = n;
  ASSERT_GE(u238, 0);
  struct Row {
    int line;
    Measure measure;
    double target;
  };
  const Row rows[] = {
      {__LINE__, Measure::grand_total, 1.0e3},
      {__LINE__, Measure::peak_fatal_rate, 1.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "row at line " << row.line << " (" << info(row.measure).name << ")");
    const GuidelineReport report = guidelines_of(deck, row.target, row.measure, false);
    const NuclideGuideline& g = report.nuclides[static_cast<std::size_t>(u238)];
    ASSERT_EQ(g.status, GuidelineStatus::found) << g.search.note;
    EXPECT_EQ(g.search.method, SearchMethod::search);
    const double linear_scale = g.linear_inventory / g.own.inventory;
    EXPECT_GT(relative(measure_alone(deck, u238, linear_scale, row.measure), row.target), 1e-3);
    EXPECT_LE(relative(measure_alone(deck, u238, g.search.scale, row.measure), row.target), 1e-3);
    EXPECT_GT(relative(g.guideline.inventory, g.linear_inventory), 1e-3);
  }
}

TEST(Guidelines, ADeckAtItsGuidelinesHasOneFractionPerNuclide) {
  for (const char* reference : {"small_site", "many_nuclides", "radon_house"}) {
    SCOPED_TRACE(reference);
    const std::string deck = deck_of(reference);
    const GuidelineReport first = guidelines_of(deck, 1.0, Measure::grand_total, false);
    std::vector<double> scales;
    for (const NuclideGuideline& g : first.nuclides) {
      ASSERT_EQ(g.status, GuidelineStatus::found) << g.nuclide << ": " << g.search.note;
      scales.push_back(g.search.scale);
    }
    const std::string at_guidelines = GuidelineDeck(deck).scaled(scales);
    const GuidelineReport second = guidelines_of(at_guidelines, 1.0, Measure::grand_total, false);
    EXPECT_NEAR(second.sum_of_fractions / static_cast<double>(second.nuclides.size()), 1.0, 1e-3);
    EXPECT_FALSE(second.meets);
  }
}

TEST(Guidelines, NuclidesWithoutAGuidelineSayWhyAndAddNothing) {
  // The small site with TC-99's inventory set to 0 and SR-90's risk factors and release
  // left as they are: TC-99 has no inventory to scale.
  std::string deck = deck_of("small_site");
  const GuidelineDeck parsed(deck);
  const std::string without = parsed.scaled({1.0, 1.0, 0.0});
  const GuidelineReport report = guidelines_of(without, 1.0, Measure::grand_total, false);
  ASSERT_EQ(report.nuclides.size(), 3u);
  EXPECT_EQ(report.nuclides[2].status, GuidelineStatus::no_inventory);
  EXPECT_EQ(report.nuclides[2].fraction, 0.0);
  EXPECT_TRUE(report.complete);
  EXPECT_DOUBLE_EQ(report.sum_of_fractions,
                   report.nuclides[0].fraction + report.nuclides[1].fraction);
}

TEST(GuidelinesCommand, WritesTheTableAndItsFilesAndEndsWithTheVerdict) {
  struct Row {
    int line;
    std::string target;
    int status;
    std::string verdict;
  };
  const Row rows[] = {
      {__LINE__, "1", 1, "exceeds the target"},
      {__LINE__, "100", 0, "meets the target"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line);
    const fs::path dir = test::prepare_reference_case("small_site");
    const fs::path out = dir / "guidelines";
    const test::ToolRun run =
        test::run_tool({"guidelines", dir.string(), "--target", row.target, "--out", out.string()});
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_NE(run.out.find("verdict: the deck's mixture " + row.verdict), std::string::npos)
        << run.out;
    for (const char* nuclide : {"CO-60", "SR-90", "TC-99"})
      EXPECT_NE(run.out.find(nuclide), std::string::npos);
    const nlohmann::json doc = nlohmann::json::parse(test::read_file(out / "guidelines.json"));
    EXPECT_EQ(doc["measure"]["unit"], "health effects");
    EXPECT_EQ(doc["nuclides"].size(), 3u);
    EXPECT_EQ(doc["meets_target"], row.status == 0);
    EXPECT_EQ(test::lines_of(test::read_file(out / "guidelines.csv")).size(), 4u);
    EXPECT_NE(test::read_file(out / "guidelines.svg").find("<svg"), std::string::npos);
  }
}

TEST(GuidelinesCommand, UsageAndInputErrorsEndWithStatusTwo) {
  const fs::path dir = test::prepare_reference_case("small_site");
  const fs::path empty = test::make_run_directory("guidelines-no-deck");
  struct Row {
    int line;
    std::vector<std::string> args;
    std::string err;
  };
  const Row rows[] = {
      {__LINE__, {"guidelines", dir.string()}, "--target"},
      {__LINE__, {"guidelines", dir.string(), "--target", "0"}, "--target"},
      {__LINE__, {"guidelines", dir.string(), "--target", "1", "--measure", "dose"}, "dose"},
      {__LINE__, {"guidelines", empty.string(), "--target", "1"}, "KEM.INP"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line);
    const test::ToolRun run = test::run_tool(row.args);
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
  }
}

// A nuclide name or note as the deck has it (Latin-1 bytes, characters markup or CSV gives a
// meaning to) is escaped in the chart, which is UTF-8 XML, and quoted in the CSV where needed.
TEST(GuidelinesOutput, NamesAndNotesAreEscapedInTheChartAndQuotedInTheCsv) {
  struct Row {
    int line;
    std::string nuclide;
    std::string note;
    std::string in_svg;
    std::string in_csv;
  };
  const Row rows[] = {
      {__LINE__, "CO-60", "no inventory", ">CO-60</text>", "\nCO-60,"},
      {__LINE__, "A&<B>", "x", ">A&amp;&lt;B&gt;</text>", "\nA&<B>,"},
      {__LINE__, "CS\xC9", "x", ">CS\xC3\x89</text>", "\nCS\xC9,"},  // Latin-1 É as UTF-8
      {__LINE__, "N,1", "the deck's \"own\"", "none: the deck&#39;s &quot;own&quot;", "\n\"N,1\","},
      {__LINE__, "N-1", "a, b", "none: a, b", ",\"a, b\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line);
    GuidelineReport report;
    report.target = 1.0;
    report.complete = false;
    report.verdict = "no verdict";
    NuclideGuideline g;
    g.nuclide = row.nuclide;
    g.status = GuidelineStatus::no_inventory;
    g.search.note = row.note;
    report.nuclides.push_back(g);
    const std::string svg = guidelines_svg(report);
    EXPECT_NE(svg.find(row.in_svg), std::string::npos) << svg;
    EXPECT_EQ(svg.find('\xC9'), std::string::npos);  // never a raw Latin-1 byte
    const std::string csv = guidelines_csv(report);
    EXPECT_NE(csv.find(row.in_csv), std::string::npos) << csv;
  }
}

}  // namespace
}  // namespace kem::guidelines
