// The sweep's page: the samples that stopped counted with their reasons, a peak year's
// never-reached samples kept out of its charts, and the page of a correlated sweep with a
// time series opened in headless Chromium (every chart drawn with its points, the series
// as one band, no errors, nothing fetched).
#include "sweep/sweep_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/chart_library.h"
#include "support/test_support.h"
#include "sweep/sweep.h"
#include "sweep/sweep_analysis.h"
#include "sweep/sweep_results.h"

namespace kem::sweep {
namespace {

namespace fs = std::filesystem;

// Checks the sweep's HTML page first as text and then in a browser. The text test makes up its
// sample results by hand and passes them through summarise, analyse and sweep_page, so no sample
// runs. The browser test runs a real sweep, gives its sweep.html to a Node script that opens it in
// Chromium, and checks the JSON the script prints. Both take their sweep file from here; the
// default of 60 samples has to agree with the number of results the text test makes up.
fs::path page_directory(std::string_view name, const std::string& extra, int samples = 60) {
  const fs::path dir = test::make_run_directory(name);
  fs::copy_file(test::reference_case("small_site") / "KEM.INP", dir / "KEM.INP");
  test::write_file(
      dir / "sweep.toml",
      "deck = \"KEM.INP\"\nsamples = " + std::to_string(samples) +
          "\nseed = 5\n"
          "[[input]]\nname = \"hydraulic_conductivity\"\ndistribution = \"log-uniform\"\n"
          "min = 1.0\nmax = 20.0\n"
          "[[input]]\nname = \"kd_aquifer\"\nnuclide = \"SR-90\"\n"
          "distribution = \"log-uniform\"\nmin = 0.5\nmax = 50\n" +
          extra);
  return dir;
}

// Only the plan and the output definitions come from files. The later calls build on each other:
// analyse needs the summary, and the page needs both.
TEST(SweepPage, StoppedSamplesAreCountedWithTheirReasonsAndNeverReachedYearsLeftOut) {
  const fs::path dir = page_directory("sweep-page-content", "");
  const SweepPlan plan = plan_sweep(read_sweep_file(dir / "sweep.toml"));
  const std::vector<OutputDef> outputs = sweep_outputs(plan.file.base);
  // The search ends only at an output whose unit is "year", so the base deck has to give at least
  // one.
  std::size_t year = 0;  // the first peak year output
  while (outputs[year].unit != "year") ++year;
  std::vector<SampleResult> samples(60);
  for (int i = 0; i < 60; ++i) {
    SampleResult& r = samples[static_cast<std::size_t>(i)];
    r.outcome = SampleOutcome::completed;
    r.outputs.assign(outputs.size(), 1.0 + i);
    // A peak year of 0 stands for never reached. Samples 0 to 19 get it; the others get years 50
    // to 89.
    r.outputs[year] = i < 20 ? 0.0 : 30.0 + i;  // 20 samples never reach it
  }
  // These replace completed samples, and their outputs become empty. The four indices replaced
  // here and below are all 20 or more, so the 20 samples with year 0 stay among the completed
  // ones.
  for (int i : {40, 41, 42})
    samples[static_cast<std::size_t>(i)] = {
        SampleOutcome::fatal_stop, "GROUNDWATER VELOCITY MUST BE POSITIVE (KEM.OUT line 223)", {}};
  samples[50] = {SampleOutcome::input_error, "KEM.INP line 13: not a number", {}};
  const SweepSummary summary = summarise(plan, outputs.size(), samples);
  const SweepAnalysis analysis = analyse(plan, outputs.size(), samples, summary);
  const std::string page = sweep_page(plan, outputs, samples, summary, analysis);
  const auto has = [&](const std::string& text) { return page.find(text) != std::string::npos; };
  // 60 samples less 4 stopped leaves 56 completed; less the 20 with year 0 leaves 36.
  EXPECT_TRUE(has("Reached in 36 of 56 samples")) << "20 of the 56 completed never reach it";
  // One row per reason, the report line left out so that equal reasons are counted together.
  EXPECT_TRUE(has("GROUNDWATER VELOCITY MUST BE POSITIVE</td><td>3</td>"));
  // Only the trailing reference to the report is cut from a reason. The deck's line number is part
  // of this one and has to stay.
  EXPECT_TRUE(has("KEM.INP line 13: not a number</td><td>1</td>"));
  EXPECT_TRUE(has("Samples that stopped or failed"));
}

// Whatever the browser needs is looked for first, so a machine without it skips the test before
// spending time on the sweep.
TEST(SweepPageInBrowser, EveryChartOfACorrelatedSweepIsDrawnWithItsPoints) {
  const fs::path chromium = "/usr/bin/chromium";
  const fs::path modules = fs::path(KEM_REPORT_WEB_DIR) / "node_modules";
  const fs::path script = fs::path(KEM_SOURCE_DIR) / "tests" / "app" / "sweep_page_check.cjs";
  if (!fs::exists(chromium)) GTEST_SKIP() << "no Chromium at " << chromium << ": page not opened";
  if (std::system("command -v node > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  if (app::chart_library_js().empty() || !fs::exists(modules / "playwright-core"))
    GTEST_SKIP() << "the build installed no charting library or browser driver (npm ci failed)";
  // The correlation names an input that has a nuclide as kd_aquifer(SR-90), not by its bare name.
  // The series output is there so that the page has a band to draw.
  const fs::path dir =
      page_directory("sweep-page-browser",
                     "[[correlation]]\ninputs = [\"hydraulic_conductivity\", "
                     "\"kd_aquifer(SR-90)\"]\nrank = 0.6\n"
                     "[[output]]\nname = \"pore\"\ntable = \"environment_onsite\"\n"
                     "column = \"pore_water\"\nrow = \"SR-90\"\nover = \"years\"\n",
                     90);
  SweepOptions options;
  options.jobs = 4;
  options.out = dir / "out";
  ASSERT_EQ(run_sweep(dir / "sweep.toml", options).completed, 90);
  const fs::path artifacts =
      fs::path(KEM_REPORT_WEB_DIR).parent_path().parent_path() / "test-artifacts";
  fs::create_directories(artifacts);
  const fs::path shot = artifacts / "sweep-page.png";
  // Removes the picture of an earlier run, so that finding the file at the end proves this run
  // wrote it.
  fs::remove(shot);
  int status = 0;
  // The script takes the page, the picture to write, the module directory and the browser, in that
  // order. The quotes keep a path with spaces as one argument.
  const std::string out = test::command_output(
      "node '" + script.string() + "' '" + (dir / "out" / "sweep.html").string() + "' '" +
          shot.string() + "' '" + modules.string() + "' '" + chromium.string() + "'",
      &status);
  // The output is parsed as JSON only after a zero status; otherwise it is shown as the failure
  // message.
  ASSERT_EQ(status, 0) << out;
  const nlohmann::json r = nlohmann::json::parse(out);
  EXPECT_EQ(r["errors"], nlohmann::json::array()) << out;
  EXPECT_EQ(r["requests"], nlohmann::json::array()) << out;
  EXPECT_GT(r["canvases"].get<int>(), 10);
  // Together with the next check this ties three counts: each canvas has to be drawn, and each has
  // to show points.
  EXPECT_EQ(r["drawn"], r["canvases"]);
  EXPECT_EQ(r["charts_with_points"], r["canvases"]);
  EXPECT_EQ(r["invisible_scatters"], 0) << "scatter plots of 90 samples drawn without points";
  int scatter = 0, convergence = 0, sensitivity = 0, bands = 0;
  for (const auto& t : r["titles"]) {
    const std::string title = t.get<std::string>();
    // The time series is one band, not a section per year.
    bands += title == "pore over the years";
    // The series has a column pore@YEAR for every year in samples.csv; none of these may get a
    // chart of its own.
    EXPECT_FALSE(title.starts_with("pore@")) << title;
    scatter += title.find(" against ") != std::string::npos;
    convergence += title.starts_with("Convergence of ");
    sensitivity += title.starts_with("Sensitivity of ");
  }
  EXPECT_GT(scatter, 0);
  // Convergence and sensitivity charts have to come in equal numbers, and the next check rules out
  // that both are zero.
  EXPECT_EQ(convergence, sensitivity);
  EXPECT_GT(convergence, 0);
  EXPECT_EQ(bands, 1);
  // Every interval of the PRCC, SRRC and percentiles drawn as a whisker over its bar
  // within the axis, never as bars of its own.
  int prcc_charts = 0, percentile_charts = 0;
  for (const auto& c : r["interval_charts"]) {
    SCOPED_TRACE(c.dump());
    const std::string title = c["title"].get<std::string>();
    for (const auto& s : c["series"])
      EXPECT_EQ(s.get<std::string>().find("end"), std::string::npos) << "an interval as bars";
    EXPECT_GT(c["intervals"].get<int>(), 0);
    // An interval left undrawn would make the first count smaller.
    EXPECT_EQ(c["drawn"], c["intervals"]);
    EXPECT_TRUE(c["in_range"].get<bool>());
    if (title.starts_with("Sensitivity of ")) {
      ++prcc_charts;
      // JSON arrays compare in order, so PRCC has to come first and no further series may be
      // present.
      EXPECT_EQ(c["series"], nlohmann::json::array({"PRCC", "SRRC"}));
    }
    percentile_charts += title.starts_with("Percentiles of ");
  }
  // The sensitivity charts were counted from the page's titles above and here from the charts with
  // intervals, so one drawn without intervals makes the counts differ.
  EXPECT_EQ(prcc_charts, sensitivity);
  EXPECT_GT(percentile_charts, 0);
  EXPECT_TRUE(fs::exists(shot));
  // Records the picture's path in the test report, so that it can be found after the run.
  RecordProperty("screenshot", shot.string());
}

}  // namespace
}  // namespace kem::sweep
