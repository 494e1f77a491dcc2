// kem report and the page builder: a self-contained page with its charts and tables, the
// axis choice, the refusal of an incomplete results file, and the page in a real browser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <regex>

#include "cli/commands.h"
#include "cli/tool_error.h"
#include "report/chart_library.h"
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
  // Seven charts: three onsite, three local, the fatal cancer rate by pathway.
  std::size_t charts = count(page, "<div class=\"chart-box\">");
  EXPECT_EQ(charts, 7u);
  if (!chart_library_js().empty()) {
    EXPECT_EQ(count(page, "<canvas id=\"kem-chart-"), 7u);
    EXPECT_NE(page.find("Chart.js"), std::string::npos);  // inlined, with its licence banner
  }
  EXPECT_EQ(count(page, "<table>"), 7u);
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

std::string shell_output(const std::string& command, int& status) {
  std::string text;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    status = -1;
    return text;
  }
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  status = pclose(p);
  return text;
}

// The page in headless Chromium: no console errors, no request beyond the page, every
// chart drawn with its points, and hovering a point shows its exact value. The
// screenshot is kept in the build directory (test-artifacts/run-report.png).
TEST(RunReportInBrowser, ChartsRenderWithoutErrorsAndShowExactValuesOnHover) {
  const fs::path chromium = "/usr/bin/chromium";
  const fs::path modules = fs::path(KEM_REPORT_WEB_DIR) / "node_modules";
  const fs::path script = fs::path(KEM_SOURCE_DIR) / "tests" / "app" / "report_page_check.cjs";
  if (!fs::exists(chromium)) GTEST_SKIP() << "no Chromium at " << chromium << ": page not opened";
  if (std::system("command -v node > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  if (chart_library_js().empty() || !fs::exists(modules / "playwright-core")) {
    GTEST_SKIP() << "the build installed no charting library or browser driver (npm ci failed)";
  }
  fs::path dir = expected_run("radon_house");
  write_run_report(dir);
  fs::path artifacts = fs::path(KEM_REPORT_WEB_DIR).parent_path().parent_path() / "test-artifacts";
  fs::create_directories(artifacts);
  fs::path shot = artifacts / "run-report.png";
  fs::remove(shot);

  int status = 0;
  std::string out =
      shell_output("node '" + script.string() + "' '" + (dir / "KEM.html").string() + "' '" +
                       shot.string() + "' '" + modules.string() + "' '" + chromium.string() + "'",
                   status);
  ASSERT_EQ(status, 0) << out;
  nlohmann::json r = nlohmann::json::parse(out);
  EXPECT_EQ(r["errors"], nlohmann::json::array()) << out;
  EXPECT_EQ(r["requests"], nlohmann::json::array()) << out;
  EXPECT_EQ(r["canvases"], 7);
  EXPECT_EQ(r["drawn"], 7);
  EXPECT_EQ(r["charts_with_points"], 7);
  EXPECT_GE(r["log_axes"].get<int>(), 1);
  std::string value = html::scientific(r["hovered_value"].get<double>());
  bool shown = false;
  for (const auto& line : r["tooltip"])
    shown |= line.get<std::string>().find(value) != std::string::npos;
  EXPECT_TRUE(shown) << "tooltip " << r["tooltip"].dump() << " lacks " << value;
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_GT(fs::file_size(shot), 10000u);
  RecordProperty("screenshot", shot.string());
  std::printf("screenshot: %s\n", shot.string().c_str());
}

}  // namespace
}  // namespace kem::app
