// kem report and the page builder: a self-contained page with its charts and tables, the
// axis choice and its floor, the notes that stand for what a chart cannot show, the
// inputs appendix against the deck reader, the refusal of an incomplete results file, and
// the page in a real browser on the screen and printed to PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>

#include "cli/commands.h"
#include "cli/tool_error.h"
#include "deck/deck_content.h"
#include "deck/deck_reader.h"
#include "kem/kem.h"
#include "records/input_unit.h"
#include "records/output_unit.h"
#include "report/chart_library.h"
#include "report/deck_inputs.h"
#include "report/html_page.h"
#include "report/run_report.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

fs::path expected_run(std::string_view name) {
  fs::path dir = test::prepare_reference_case(name);
  fs::copy_file(test::reference_case(name) / "expected" / "KEM.GRP", dir / "KEM.GRP");
  return dir;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

int kem_report(const std::string& dir, std::string& error) {
  CLI::App app;
  int status = 0;
  add_report_command(app, status);
  std::vector<std::string> args = {dir, "report"};  // CLI11 takes the arguments last first
  testing::internal::CaptureStdout();
  try {
    app.parse(args);
  } catch (const ToolError& e) {
    error = e.what();
    status = e.status();
  } catch (const CLI::ParseError& e) {
    error = e.what();
    status = 2;
  }
  testing::internal::GetCapturedStdout();
  return status;
}

TEST(RunReport, WritesOnePageWithChartsAndTablesThatAsksForNoOtherFile) {
  fs::path dir = expected_run("radon_house");
  std::string error;
  ASSERT_EQ(kem_report(dir.string(), error), 0) << error;
  std::string page = test::read_file(dir / "KEM.html");
  // Seven charts: three onsite, three local, the fatal cancer rate by pathway; nothing
  // reaches the wells of this site, so the two well-water charts are a note each.
  std::size_t charts = count(page, "<div class=\"chart-box\">");
  EXPECT_EQ(charts, 7u);
  EXPECT_EQ(count(page, "<div class=\"chart-zero\">Every value is zero"), 2u);
  if (!chart_library_js().empty()) {
    EXPECT_EQ(count(page, "<canvas id=\"kem-chart-"), 5u);
    EXPECT_NE(page.find("Chart.js"), std::string::npos);  // inlined, with its licence banner
  }
  // Seven end-of-run tables, and the inputs: the run-wide cards and the nuclide cards.
  EXPECT_EQ(count(page, "<table>"), 9u);
  EXPECT_NE(page.find("RN-222"), std::string::npos);
  EXPECT_NE(page.find("Grand total health effects"), std::string::npos);
  // Nothing is loaded from elsewhere: no linked files, no sources, no source map.
  EXPECT_FALSE(std::regex_search(page, std::regex(R"(<(link|img|iframe)\b|<script[^>]*\ssrc=)")));
  EXPECT_EQ(page.find("sourceMappingURL"), std::string::npos);
}

TEST(RunReport, RefusesAnIncompleteResultsFile) {
  fs::path dir = expected_run("small_site");
  std::string grp = test::read_file(dir / "KEM.GRP");
  test::write_file(dir / "KEM.GRP", grp.substr(0, grp.size() - 20));
  std::string error;
  EXPECT_EQ(kem_report(dir.string(), error), 1);
  EXPECT_NE(error.find("kem report: KEM.GRP: the closing record"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "KEM.html"));
  EXPECT_EQ(kem_report((dir / "absent").string(), error), 2);
}

TEST(HtmlPage, LogarithmicAxesWhereValuesSpanDecades) {
  using html::AxisScale;
  struct Row {
    int line;
    AxisScale asked;
    std::vector<std::optional<double>> values;
    AxisScale expected;
  };
  const Row rows[] = {
      {__LINE__, AxisScale::automatic, {1.0, 50.0, 99.0}, AxisScale::linear},
      {__LINE__, AxisScale::automatic, {1.0e-3, 0.2}, AxisScale::logarithmic},
      // Zeros and gaps do not count: only the positive values span the axis.
      {__LINE__, AxisScale::automatic, {0.0, std::nullopt, 1.0e-3, 1.0e2}, AxisScale::logarithmic},
      {__LINE__, AxisScale::automatic, {0.0, 0.0}, AxisScale::linear},
      {__LINE__, AxisScale::logarithmic, {0.0, -1.0}, AxisScale::linear},
      {__LINE__, AxisScale::logarithmic, {2.0, 3.0}, AxisScale::logarithmic},
      {__LINE__, AxisScale::linear, {1.0e-9, 1.0e9}, AxisScale::linear},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    html::Chart chart;
    chart.y_scale = row.asked;
    chart.series.push_back({"a", row.values, {}});
    EXPECT_EQ(html::resolved_y_scale(chart), row.expected);
  }
}

TEST(HtmlPage, TablesShowTheResultsFileNumbersAndEscapeText) {
  Table t{
      "t", "A <table>", {{"year", ""}, {"nuclide", ""}, {"air", "Bq/m^3"}, {"air_year", ""}}, {}};
  t.rows.push_back({5.0, std::string("CS-137 & <x>"), 1.23456e-3, 19.0});
  t.rows.push_back({10.0, std::string(""), 0.0, 0.0});
  html::TableView view = html::table_view(t);
  ASSERT_EQ(view.rows.size(), 2u);
  EXPECT_EQ(view.rows[0], (std::vector<std::string>{"5", "CS-137 & <x>", "1.23456E-03", "19"}));
  EXPECT_EQ(view.rows[1][2], "0.00000E+00");
  html::Page page("Run <1>");
  page.add_table(t);
  std::string text = page.render();
  EXPECT_NE(text.find("<title>Run &lt;1&gt;</title>"), std::string::npos);
  EXPECT_NE(text.find("<td>CS-137 &amp; &lt;x&gt;</td>"), std::string::npos);
  EXPECT_NE(text.find("<span class=\"unit\">Bq/m^3</span>"), std::string::npos);
  // No chart: no script at all.
  EXPECT_EQ(text.find("<script"), std::string::npos);
}

TEST(HtmlPage, ChartDataCannotCloseItsScript) {
  if (chart_library_js().empty()) GTEST_SKIP() << "this build has no charting library";
  html::Page page("p");
  html::Chart chart;
  chart.title = "</script><b>";
  chart.x = {1.0, 2.0};
  chart.series.push_back({"</script>", {1.0, 2.0}, {}});
  page.add_chart(chart);
  std::string text = page.render();
  std::size_t data = text.find("id=\"kem-chart-data\">");
  ASSERT_NE(data, std::string::npos);
  std::size_t end = text.find("</script>", data);
  nlohmann::json specs = nlohmann::json::parse(text.substr(data + 20, end - data - 20));
  EXPECT_EQ(specs[0]["series"][0]["label"], "</script>");
  EXPECT_EQ(specs[0]["series"][0]["points"], nlohmann::json::parse("[[1.0,1.0],[2.0,2.0]]"));
}

// A bar's interval goes to the page only whole: both ends there and finite, else none;
// bars without intervals carry none.
TEST(HtmlPage, ABarsIntervalIsDrawnOnlyWithBothEnds) {
  if (chart_library_js().empty()) GTEST_SKIP() << "this build has no charting library";
  using Ends = std::vector<std::optional<double>>;
  struct Row {
    int line;
    Ends low;
    Ends high;
    std::string intervals;  // the page's data; empty: no intervals at all
  };
  const Row rows[] = {
      {__LINE__, {}, {}, ""},
      {__LINE__, {-0.5, 0.1}, {0.25, 0.75}, "[[-0.5,0.25],[0.1,0.75]]"},
      {__LINE__, {-0.5, std::nullopt}, {0.25, 0.75}, "[[-0.5,0.25],null]"},
      {__LINE__, {std::nan(""), 0.1}, {0.25, HUGE_VAL}, "[null,null]"},
      {__LINE__, {-0.5}, {0.25}, "[[-0.5,0.25],null]"},  // fewer ends than values
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    html::Page page("p");
    html::Chart chart;
    chart.kind = html::ChartKind::bar;
    chart.categories = {"a", "b"};
    html::Series s{"estimate", {0.125, 0.5}, {}};
    s.low = row.low;
    s.high = row.high;
    chart.series.push_back(s);
    page.add_chart(chart);
    const std::string text = page.render();
    const std::size_t data = text.find("id=\"kem-chart-data\">");
    ASSERT_NE(data, std::string::npos);
    const std::size_t end = text.find("</script>", data);
    const nlohmann::json specs = nlohmann::json::parse(text.substr(data + 20, end - data - 20));
    const nlohmann::json& series = specs[0]["series"][0];
    if (row.intervals.empty()) {
      EXPECT_FALSE(series.contains("intervals")) << series.dump();
    } else {
      EXPECT_EQ(series["intervals"], nlohmann::json::parse(row.intervals));
    }
    EXPECT_EQ(series["values"], nlohmann::json::parse("[0.125,0.5]"));
  }
}

// A nuclide's name from a file the run wrote keeps the deck's Latin-1 bytes; the chart's
// data, JSON, holds UTF-8 only.
TEST(HtmlPage, ChartTextThatIsNotUtf8IsReadAsLatin1) {
  if (chart_library_js().empty()) GTEST_SKIP() << "this build has no charting library";
  html::Page page("p");
  html::Chart chart;
  chart.title = "TC-99\xE9 in well water";
  chart.x = {1.0, 2.0};
  chart.series.push_back({"TC-99\xE9", {1.0, 2.0}, {}});
  page.add_chart(chart);
  const std::string text = page.render();
  const std::size_t data = text.find("id=\"kem-chart-data\">");
  ASSERT_NE(data, std::string::npos);
  const std::size_t end = text.find("</script>", data);
  const nlohmann::json specs = nlohmann::json::parse(text.substr(data + 20, end - data - 20));
  EXPECT_EQ(specs[0]["series"][0]["label"], "TC-99\xC3\xA9");
  EXPECT_EQ(specs[0]["title"], "TC-99\xC3\xA9 in well water");
}

TEST(HtmlPage, LogAxisReachesAtMostEightDecadesBelowItsLargestValue) {
  struct Row {
    int line;
    std::vector<std::optional<double>> values;
    std::optional<double> floor;  // the axis's lowest value; none: the data's own
    std::string under;            // in the note of what lies under the axis
  };
  const Row rows[] = {
      // 1E-3 down 8 decades: 1E-11; 1E-12 lies under it.
      {__LINE__, {1.0e-3, 1.0e-12}, 1.0e-11, "a 1 of 2 values (the largest 1.00000E-12)"},
      // The floor is the decade at or above largest / 1E8: 5E-3 gives 1E-10, not 1E-11.
      {__LINE__, {5.0e-3, 6.0e-11, 2.0e-12}, 1.0e-10, "a 2 of 3 values (the largest 6.00000E-11)"},
      {__LINE__, {1.0e-3, 2.0e-11}, std::nullopt, ""},
      // Exactly 8 decades is on the axis.
      {__LINE__, {1.0, 1.0e-8}, std::nullopt, ""},
      // Zeros are not under the axis: they are left out of a logarithmic one.
      {__LINE__, {1.0, 0.0, 1.0e-3}, std::nullopt, ""},
      {__LINE__,
       {1.0e30, 1.0e-30},
       1.0e22,
       "below 1E+22 (8 decades under the largest value 1.00000E+30)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    html::Chart chart;
    chart.series.push_back({"a", row.values, {}});
    const html::ChartLayout layout = html::chart_layout(chart);
    ASSERT_EQ(layout.y_scale, html::AxisScale::logarithmic);
    ASSERT_EQ(layout.y_min.has_value(), row.floor.has_value());
    if (row.floor) {
      EXPECT_DOUBLE_EQ(*layout.y_min, *row.floor);
    }
    if (row.under.empty()) {
      EXPECT_EQ(layout.below_axis, "");
    } else {
      EXPECT_NE(layout.below_axis.find(row.under), std::string::npos) << layout.below_axis;
    }
  }
}

TEST(HtmlPage, ANoteStandsForAChartOfZerosAndAWarningMarksSparseCurves) {
  struct Row {
    int line;
    html::ChartKind kind;
    std::vector<std::optional<double>> values;
    bool canvas;   // a chart is drawn
    bool zero;     // the note of a chart of zeros
    bool warning;  // the warning of a curve of few points
  };
  using K = html::ChartKind;
  const std::vector<std::optional<double>> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<std::optional<double>> nine_and_a_gap = ten;
  nine_and_a_gap[4] = std::nullopt;
  const Row rows[] = {
      {__LINE__, K::line, {0.0, 0.0, 0.0}, false, true, false},
      {__LINE__, K::line, {0.0, std::nullopt, -0.0}, false, true, false},
      {__LINE__, K::line, {0.0, 1.0, 0.0}, true, false, true},
      {__LINE__, K::line, ten, true, false, false},
      {__LINE__, K::line, nine_and_a_gap, true, false, true},
      // Points that are not a curve need no warning.
      {__LINE__, K::scatter, {1.0, 2.0}, true, false, false},
      {__LINE__, K::bar, {1.0, 2.0}, true, false, false},
      {__LINE__, K::bar, {0.0, 0.0}, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    html::Page page("p");
    html::Chart chart;
    chart.kind = row.kind;
    chart.y_scale = html::AxisScale::linear;
    for (std::size_t i = 0; i < row.values.size(); ++i) chart.x.push_back(double(i + 1));
    chart.categories = std::vector<std::string>(row.values.size(), "c");
    chart.series.push_back({"s", row.values, {}});
    chart.note = "the chart's own note";
    page.add_chart(chart);
    const std::string text = page.render();
    if (!chart_library_js().empty()) {
      EXPECT_EQ(text.find("<canvas") != std::string::npos, row.canvas);
    }
    EXPECT_EQ(text.find("Every value is zero (s): nothing to draw.") != std::string::npos,
              row.zero);
    EXPECT_EQ(text.find("<p class=\"warn\">Only ") != std::string::npos, row.warning);
    // The chart's own note goes with a drawn chart only.
    EXPECT_EQ(text.find("the chart&#39;s own note") != std::string::npos, row.canvas);
  }
}

TEST(RunReport, ManyReportYearsAreSummarised) {
  const auto every = [](int first, int step, int last) {
    std::vector<int> years;
    for (int y = first; y <= last; y += step) years.push_back(y);
    return years;
  };
  std::vector<int> one_then_25 = every(25, 25, 10000);
  one_then_25.insert(one_then_25.begin(), 1);
  std::vector<int> uneven = every(10, 10, 200);
  uneven[5] = 55;
  struct Row {
    int line;
    std::vector<int> years;
    std::string text;
  };
  const Row rows[] = {
      {__LINE__, {1, 5, 10, 15, 20}, "1, 5, 10, 15, 20"},
      {__LINE__, every(1, 1, 12), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12"},
      {__LINE__, every(1, 1, 10000), "every year from 1 to 10000"},
      {__LINE__, one_then_25, "1, then every 25 from 25 to 10000"},
      {__LINE__, every(50, 50, 1000), "every 50 from 50 to 1000"},
      {__LINE__, uneven, "10, 20, 30, ..., 190, 200"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    EXPECT_EQ(summarised_years(row.years), row.text);
  }
}

// The run directory of a reference deck with card 2's run length and report interval
// replaced, run to completion.
fs::path run_with_years(std::string_view name, int years, int interval) {
  const fs::path dir = test::prepare_reference_case(name);
  std::vector<std::string> lines = test::lines_of(test::read_file(dir / "KEM.INP"));
  std::string& card2 = lines.at(1);
  char field[6];
  std::snprintf(field, sizeof field, "%5d", years);
  card2.replace(0, 5, field);
  std::snprintf(field, sizeof field, "%5d", interval);
  card2.replace(35, 5, field);
  std::string deck;
  for (const std::string& line : lines) deck += line + "\n";
  test::write_file(dir / "KEM.INP", deck);
  const RunResult run = run_assessment(dir);
  if (run.outcome != Outcome::completed) throw std::runtime_error(run.message);
  return dir;
}

TEST(RunReport, KeyFiguresNameNoNuclideForAZeroPeakAndSayWhereTheRunComesFrom) {
  struct Row {
    int line;
    std::string name;
    std::string peak;  // the peak figure's note
  };
  const Row rows[] = {
      // Nothing reaches the onsite well of this site within its run.
      {__LINE__, "radon_house", "Bq/m^3: no nuclide reaches the onsite well within the run"},
      {__LINE__, "small_site", "Bq/m^3, TC-99, year "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    const fs::path dir = test::prepare_reference_case(row.name);
    ASSERT_EQ(run_assessment(dir).outcome, Outcome::completed);
    write_run_report(dir);
    const std::string page = test::read_file(dir / "KEM.html");
    const std::size_t figure = page.find("<div class=\"label\">Peak onsite well water</div>");
    ASSERT_NE(figure, std::string::npos);
    const std::string tile = page.substr(figure, page.find("</div>\n", figure) - figure);
    EXPECT_NE(tile.find(row.peak), std::string::npos) << tile;
    const nlohmann::json record = nlohmann::json::parse(test::read_file(dir / "KEM.RUN.json"));
    EXPECT_NE(page.find("<dt>Run date</dt><dd>" + record["ended"].get<std::string>()),
              std::string::npos);
    EXPECT_NE(page.find("<dt>Page written by</dt><dd>kem " + std::string(KEM_VERSION)),
              std::string::npos);
  }
}

TEST(RunReport, ClimateFileAndItsDigestInTheProvenance) {
  const fs::path dir = test::prepare_reference_case("climate_model");
  ASSERT_EQ(run_assessment(dir).outcome, Outcome::completed);
  write_run_report(dir);
  const std::string page = test::read_file(dir / "KEM.html");
  EXPECT_NE(page.find("<dt>Climate file</dt><dd><code>INFIL.INP</code>"), std::string::npos);
  EXPECT_NE(page.find("<dt>INFIL.INP SHA-256</dt><dd><code>" + test::sha256sum(dir / "INFIL.INP")),
            std::string::npos);
}

TEST(RunReport, LongRunsStartWithALogarithmicTimeAxis) {
  struct Row {
    int line;
    int years;
    int interval;
    const char* selected;  // the time axis's option selected at first
    const char* report_years;
  };
  const Row rows[] = {
      {__LINE__, 20, 5, "linear", "1, 5, 10, 15, 20"},
      {__LINE__, 1000, 100, "linear", "1, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000"},
      {__LINE__, 10000, 500, "logarithmic", "1, then every 500 from 500 to 10000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    const fs::path dir = run_with_years("small_site", row.years, row.interval);
    write_run_report(dir);
    const std::string page = test::read_file(dir / "KEM.html");
    EXPECT_NE(page.find("<div class=\"note\">" + std::string(row.report_years) + "</div>"),
              std::string::npos);
    if (chart_library_js().empty()) continue;
    EXPECT_NE(page.find("<option value=\"" + std::string(row.selected) + "\" selected>"),
              std::string::npos);
  }
}

// The appendix reads the deck field by field; every field the run's reader keeps as read
// must show the value that reader stored, in both layouts of card A.
TEST(RunReport, InputsShowEveryFieldAsTheReaderReadsIt) {
  for (const char* name : {"small_site", "farm_application", "radon_house", "many_nuclides"}) {
    SCOPED_TRACE(name);
    const fs::path dir = test::prepare_reference_case(name);
    const std::string text = test::read_file(dir / "KEM.INP");
    auto values = std::make_unique<DeckValues>();
    auto slots = std::make_unique<SlotTable>();
    auto layers = std::make_unique<Layers>();
    records::InputUnit deck;
    records::OutputUnit echo;
    deck.open(dir / "KEM.INP", "KEM.INP");
    read_input_deck(deck, echo, *values, *slots, *layers);
    const DeckInputs inputs = deck_inputs(read_deck_content(text, "KEM.INP"));
    ASSERT_EQ(inputs.nuclides.size(), static_cast<std::size_t>(slots->nuclide_count));
    const bool application = values->application_years > 0;
    // Every field of the run-wide cards; every field of the nuclide cards of the deck's
    // mode but the names, which head the columns.
    std::size_t run_wide = 0;
    std::size_t nuclide = 0;
    for (const DeckField& f : deck_fields()) {
      if (!f.is_nuclide_field()) {
        ++run_wide;
      } else if (f.kind != FieldKind::text &&
                 f.nuclide_card !=
                     (application ? NuclideCard::a_inventory : NuclideCard::a_application)) {
        ++nuclide;
      }
    }
    EXPECT_EQ(inputs.run_wide.size(), run_wide);
    ASSERT_EQ(inputs.nuclide_cards.size(), nuclide);
    std::size_t compared = 0;
    const auto compare = [&](const DeckInput& input, int slot, const std::string& shown) {
      const DeckField& f = *input.field;
      if (!f.after_read.empty() || f.kind == FieldKind::text) return;
      const FieldRef ref = field_ref(f, DeckModel{*values, *slots, *layers}, slot);
      SCOPED_TRACE(std::string(f.name) + " of slot " + std::to_string(slot) + ": " + shown);
      if (int* const* i = std::get_if<int*>(&ref)) {
        EXPECT_EQ(shown, std::to_string(**i));
        ++compared;
      } else if (float* const* x = std::get_if<float*>(&ref)) {
        EXPECT_EQ(std::stof(shown), **x);
        ++compared;
      }
    };
    for (const DeckInput& input : inputs.run_wide) compare(input, 0, input.values.at(0));
    for (const DeckInput& input : inputs.nuclide_cards) {
      ASSERT_EQ(input.values.size(), inputs.nuclides.size());
      for (std::size_t n = 0; n < input.values.size(); ++n)
        compare(input, static_cast<int>(n) + 1, input.values[n]);
    }
    EXPECT_GT(compared, 100u);
    EXPECT_EQ(inputs.nuclides.front(),
              std::string(slots->nuclide_name[1].view().substr(
                  0, slots->nuclide_name[1].view().find_last_not_of(' ') + 1)));
  }
}

// The model runs a deck whose cards name a nuclide in two ways (kem check warns of it);
// the field-by-field reading refuses it, and the page is written all the same, saying why
// its inputs are not listed.
TEST(RunReport, ADeckTheRunReadsButTheFieldReadingRefusesStillGivesAPage) {
  const fs::path dir = test::prepare_reference_case("small_site");
  std::vector<std::string> lines = test::lines_of(test::read_file(dir / "KEM.INP"));
  // Line 32: the first card B1 (28 run-wide cards, three of block A).
  ASSERT_EQ(lines.at(31).substr(0, 5), "CO-60");
  lines[31].replace(0, 5, "CO-61");
  std::string deck;
  for (const std::string& line : lines) deck += line + "\n";
  test::write_file(dir / "KEM.INP", deck);
  ASSERT_EQ(run_assessment(dir).outcome, Outcome::completed);
  std::string error;
  ASSERT_EQ(kem_report(dir.string(), error), 0) << error;
  const std::string page = test::read_file(dir / "KEM.html");
  EXPECT_NE(page.find("The fields cannot be listed one by one: KEM.INP: line 32"),
            std::string::npos);
  EXPECT_NE(page.find("Grand total health effects"), std::string::npos);
}

struct Browser {
  fs::path chromium = "/usr/bin/chromium";
  fs::path modules = fs::path(KEM_REPORT_WEB_DIR) / "node_modules";
  fs::path artifacts = fs::path(KEM_REPORT_WEB_DIR).parent_path().parent_path() / "test-artifacts";

  // Why the page cannot be opened in a browser here, or "".
  std::string missing() const {
    if (!fs::exists(chromium)) return "no Chromium at " + chromium.string() + ": page not opened";
    if (std::system("command -v node > /dev/null 2>&1") != 0) return "node is not installed";
    if (chart_library_js().empty() || !fs::exists(modules / "playwright-core"))
      return "the build installed no charting library or browser driver (npm ci failed)";
    return "";
  }
  // The JSON a check script prints for a page and an output file.
  nlohmann::json check(const char* script, const fs::path& page, const fs::path& out) const {
    const fs::path path = fs::path(KEM_SOURCE_DIR) / "tests" / "app" / script;
    int status = 0;
    const std::string text = test::command_output(
        "node '" + path.string() + "' '" + page.string() + "' '" + out.string() + "' '" +
            modules.string() + "' '" + chromium.string() + "'",
        &status);
    if (status != 0) throw std::runtime_error(std::string(script) + " failed: " + text);
    return nlohmann::json::parse(text);
  }
};

// The page in headless Chromium: no console errors, no request beyond the page, every
// chart drawn with its points, hovering a point shows its exact value, the notes stand
// where a chart cannot show something, the total is drawn on top, and the time-axis
// switch turns every chart over time. The screenshots are kept in the build directory
// (test-artifacts/run-report-*.png).
TEST(RunReportInBrowser, ChartsRenderWithoutErrorsAndShowExactValuesOnHover) {
  const Browser browser;
  if (const std::string why = browser.missing(); !why.empty()) GTEST_SKIP() << why;
  fs::create_directories(browser.artifacts);
  struct Row {
    int line;
    std::string name;
    int years;  // 0: the deck's own run length and report interval
    int interval;
    int canvases;
    int zero_notes;
    int few_point_warnings;
    bool below_axis;  // a chart has values under its logarithmic axis
    std::string time_scale;
  };
  const Row rows[] = {
      // Nothing reaches the wells; six report years a curve.
      {__LINE__, "radon_house", 0, 0, 5, 2, 5, true, "linear"},
      // 10000 years reported every 20: 501 points, far apart in value.
      {__LINE__, "small_site", 10000, 20, 8, 1, 0, true, "logarithmic"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    const fs::path dir =
        row.years > 0 ? run_with_years(row.name, row.years, row.interval) : expected_run(row.name);
    write_run_report(dir);
    const fs::path shot = browser.artifacts / ("run-report-" + row.name + ".png");
    fs::remove(shot);
    const nlohmann::json r = browser.check("report_page_check.cjs", dir / "KEM.html", shot);
    EXPECT_EQ(r["errors"], nlohmann::json::array()) << r.dump();
    EXPECT_EQ(r["requests"], nlohmann::json::array()) << r.dump();
    EXPECT_EQ(r["canvases"], row.canvases);
    EXPECT_EQ(r["drawn"], row.canvases);
    EXPECT_EQ(r["charts_with_points"], row.canvases);
    EXPECT_GE(r["log_axes"].get<int>(), 1);
    EXPECT_EQ(r["zero_notes"], row.zero_notes);
    EXPECT_EQ(r["few_point_warnings"], row.few_point_warnings);
    EXPECT_EQ(!r["below_axis_notes"].empty(), row.below_axis) << r["below_axis_notes"].dump();
    // The pathway chart draws "all pathways" over the pathways (a run's stacks of the effects
    // by nuclide and by pathway follow it, each ending in its total).
    const nlohmann::json& on_top = r["on_top"];
    EXPECT_NE(std::find(on_top.begin(), on_top.end(), nlohmann::json("all pathways")), on_top.end())
        << on_top.dump();
    EXPECT_EQ(r["time_scale"], row.time_scale);
    const std::string other = row.time_scale == "linear" ? "logarithmic" : "linear";
    EXPECT_EQ(r["x_types"], nlohmann::json(std::vector<std::string>(
                                static_cast<std::size_t>(row.canvases), row.time_scale)));
    EXPECT_EQ(r["x_types_switched"], nlohmann::json(std::vector<std::string>(
                                         static_cast<std::size_t>(row.canvases), other)));
    std::string value = html::scientific(r["hovered_value"].get<double>());
    bool shown = false;
    for (const auto& line : r["tooltip"])
      shown |= line.get<std::string>().find(value) != std::string::npos;
    EXPECT_TRUE(shown) << "tooltip " << r["tooltip"].dump() << " lacks " << value;
    EXPECT_GT(fs::file_size(shot), 10000u);
    RecordProperty("screenshot", shot.string());
    std::printf("screenshot: %s\n", shot.string().c_str());
  }
}

// The page printed by headless Chromium to A4: in print emulation no table or chart
// reaches past the paper's width within its margins and the time-axis switch is not
// printed; in the PDF each section starts a page of its own, in page order, and the page
// count stays within what the sections need. The PDF and its pages rendered by pdftoppm
// are kept in test-artifacts/ (run-report-NAME.pdf, run-report-NAME-print-N.png).
TEST(RunReportInBrowser, PrintsToA4WithEverySectionOnANewPageAndNoTableCut) {
  const Browser browser;
  if (const std::string why = browser.missing(); !why.empty()) GTEST_SKIP() << why;
  if (std::system("command -v pdfinfo > /dev/null 2>&1 && command -v pdftoppm > /dev/null 2>&1 "
                  "&& command -v pdftotext > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler-utils is not installed: the PDF is not read";
  fs::create_directories(browser.artifacts);
  struct Row {
    int line;
    std::string name;
    bool fresh;          // run here (with the effects by nuclide), not the expected results
    int nuclide_tables;  // the inputs appendix's tables of nuclide cards
  };
  const Row rows[] = {
      {__LINE__, "radon_house", false, 1},
      // Eighteen nuclides: the widest tables, and the nuclide cards in three tables.
      {__LINE__, "many_nuclides", false, 3},
      // A run of this build: the section of the effects by nuclide and pathway too.
      {__LINE__, "small_site", true, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << row.name);
    fs::path dir;
    if (row.fresh) {
      dir = test::prepare_reference_case(row.name);
      ASSERT_EQ(run_assessment(dir).outcome, Outcome::completed);
    } else {
      dir = expected_run(row.name);
    }
    write_run_report(dir);
    const std::string name = row.name + (row.fresh ? "-run" : "");
    const fs::path pdf = browser.artifacts / ("run-report-" + name + ".pdf");
    fs::remove(pdf);
    const nlohmann::json r = browser.check("report_print_check.cjs", dir / "KEM.html", pdf);
    EXPECT_EQ(r["errors"], nlohmann::json::array()) << r.dump();
    EXPECT_EQ(r["clipped_tables"], nlohmann::json::array()) << r.dump();
    EXPECT_EQ(r["wide_charts"], nlohmann::json::array()) << r.dump();
    EXPECT_LE(r["page_width"].get<int>(), r["content_width"].get<int>())
        << "the page scrolls sideways";
    EXPECT_GE(r["tables"].get<int>(), 8 + row.nuclide_tables);
    EXPECT_EQ(r["controls_shown"], 0);
    const std::vector<std::string> headings = r["headings"];
    ASSERT_FALSE(headings.empty());

    int status = 0;
    const std::string info = test::command_output("pdfinfo '" + pdf.string() + "'", &status);
    ASSERT_EQ(status, 0) << info;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))"))) << info;
    const int pages = std::stoi(m[1]);
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")));
    EXPECT_NEAR(std::stod(m[1]), 595.0, 1.0);  // A4: 210 mm x 297 mm
    EXPECT_NEAR(std::stod(m[2]), 842.0, 1.0);
    // The first page, then at least one for each section; no section runs to many pages.
    EXPECT_GE(pages, 1 + static_cast<int>(headings.size()));
    EXPECT_LE(pages, 4 * (1 + static_cast<int>(headings.size())));

    // Each section's heading is the first line of a page, in order.
    std::size_t next = 0;
    for (int p = 1; p <= pages; ++p) {
      const std::string text =
          test::command_output("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                   " '" + pdf.string() + "' -",
                               &status);
      const std::size_t begin = text.find_first_not_of(" \n\f");
      const std::string first =
          begin == std::string::npos ? "" : text.substr(begin, text.find('\n', begin) - begin);
      if (next < headings.size() && first == headings[next]) ++next;
      if (p == 1) {
        EXPECT_NE(text.find("Provenance"), std::string::npos);
      }
    }
    EXPECT_EQ(next, headings.size()) << "sections that do not start a page, from \""
                                     << (next < headings.size() ? headings[next] : "") << "\"";

    const std::string prefix = (browser.artifacts / ("run-report-" + name + "-print")).string();
    for (const auto& entry : fs::directory_iterator(browser.artifacts)) {
      if (entry.path().string().starts_with(prefix + "-")) fs::remove(entry.path());
    }
    test::command_output("pdftoppm -r 60 -png '" + pdf.string() + "' '" + prefix + "'", &status);
    ASSERT_EQ(status, 0);
    int rendered = 0;
    for (const auto& entry : fs::directory_iterator(browser.artifacts)) {
      rendered += entry.path().string().starts_with(prefix + "-") ? 1 : 0;
    }
    EXPECT_EQ(rendered, pages);
    RecordProperty("pdf_" + name, pdf.string());
    std::printf("pdf: %s (%d pages)\n", pdf.string().c_str(), pages);
  }
}

}  // namespace
}  // namespace kem::app
