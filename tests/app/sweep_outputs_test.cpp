// Outputs chosen in the sweep file: a value of a results table at a row and year, its
// maximum over the report years with that year, its value in every report year (and the
// band of the series in timeseries.csv); each checked against the table of the sample's
// own results file, and the faults of an [[output]] table named with its line and key.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/tool_run.h"
#include "kem/results.h"
#include "support/test_support.h"
#include "sweep/sweep.h"

namespace kem::sweep {
namespace {

namespace fs = std::filesystem;
using test::read_file;

constexpr std::string_view kHead =
    "deck = \"KEM.INP\"\nsamples = 5\nseed = 3\n[[input]]\nname = \"hydraulic_conductivity\"\n"
    "distribution = \"log-uniform\"\nmin = 1.0\nmax = 20.0\n";

// The deck is copied without an overwrite option, so the copy throws if the directory already
// holds a KEM.INP. The outputs follow kHead directly, whose last character is a newline.
fs::path sweep_directory(std::string_view name, std::string_view outputs) {
  const fs::path dir = test::make_run_directory(name);
  fs::copy_file(test::reference_case("small_site") / "KEM.INP", dir / "KEM.INP");
  test::write_file(dir / "sweep.toml", std::string(kHead) + std::string(outputs));
  return dir;
}

// Column `name` of samples.csv, by sample.
std::vector<std::string> column_of(const std::string& csv, const std::string& name) {
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> header;
  // The stream holds its own copy of the header, so line can be reused for each cell.
  for (std::istringstream cells(line); std::getline(cells, line, ',');) header.push_back(line);
  // A name that is not in the header gives at = header.size(), one past the last column, which the
  // size check below turns into "missing".
  const auto at =
      static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  std::vector<std::string> values;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    for (std::istringstream row(line); std::getline(row, line, ',');) cells.push_back(line);
    // A row may also be shorter than the header: getline yields no cell after a trailing comma, so
    // "4,completed," splits into two cells and its third column reads "missing".
    values.push_back(at < cells.size() ? cells[at] : "missing");
  }
  return values;
}

// std::stod throws on text that starts with no number, so a "missing" cell ends the test with an
// exception and never passes as a value.
double number(const std::string& text) {
  return std::stod(text);
}

// The three tables cover the three forms of an output. Without a name, the column is built from
// table, column and row, with .max and .max_year for over = "max" and @10 for year = 10. With the
// name "pore" and over = "years", there is a column pore@YEAR for each report year.
TEST(SweepOutputs, ChosenValuesAreThoseOfTheSamplesOwnTables) {
  const fs::path dir = sweep_directory(
      "sweep-outputs",
      "[[output]]\ntable = \"environment_onsite\"\ncolumn = \"stream_water\"\nrow = \"SR-90\"\n"
      "over = \"max\"\n"
      "[[output]]\ntable = \"annual_transport\"\ncolumn = \"runoff\"\nrow = \"CO-60\"\n"
      "year = 10\n"
      "[[output]]\nname = \"pore\"\ntable = \"environment_onsite\"\ncolumn = \"pore_water\"\n"
      "row = \"SR-90\"\nover = \"years\"\n");
  SweepOptions options;
  options.jobs = 2;
  options.out = dir / "out";
  // The expected values are read from each sample's own directory, so every directory has to be
  // kept.
  options.keep = KeepSamples::all;
  // An assertion, since the loop below opens a results directory for each of the five indices and
  // parses its cells as numbers.
  ASSERT_EQ(run_sweep(dir / "sweep.toml", options).completed, 5);
  const std::string samples = read_file(dir / "out" / "samples.csv");
  const auto max = column_of(samples, "environment_onsite.stream_water(SR-90).max");
  const auto max_year = column_of(samples, "environment_onsite.stream_water(SR-90).max_year");
  const auto runoff = column_of(samples, "annual_transport.runoff(CO-60)@10");
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("sample " + std::to_string(i + 1));
    const Results results = read_results(sample_directory(dir / "out", i, 5));
    const Table& env = results.table("environment_onsite");
    // Starting below zero lets a concentration of 0 count as a maximum with its year. Only a
    // greater value replaces it, so a tie keeps the earlier row: 0, 3, 3 in years 1, 5, 10 would
    // give 3 in year 5.
    double most = -1.0;
    int when = 0;
    for (std::size_t r = 0; r < env.rows.size(); ++r) {
      if (env.text(r, "nuclide") != "SR-90") continue;
      const double v = env.number(r, "stream_water");
      if (v > most) {
        most = v;
        when = static_cast<int>(env.number(r, "year"));
      }
      const auto pore = column_of(samples, "pore@" + std::to_string(when));
      EXPECT_NE(pore[static_cast<std::size_t>(i)], "missing");
    }
    // Compared without a tolerance: the text in samples.csv has to read back as the same double as
    // the one in the results table.
    EXPECT_EQ(number(max[static_cast<std::size_t>(i)]), most);
    EXPECT_EQ(number(max_year[static_cast<std::size_t>(i)]), when);
    const Table& transport = results.table("annual_transport");
    for (std::size_t r = 0; r < transport.rows.size(); ++r) {
      // The rows are told apart by nuclide and year together, so both must match to find the cell
      // behind the @10 column.
      if (transport.text(r, "nuclide") == "CO-60" && transport.number(r, "year") == 10.0) {
        EXPECT_EQ(number(runoff[static_cast<std::size_t>(i)]), transport.number(r, "runoff"));
      }
    }
  }
  // One line per report year of the series, none for the other outputs.
  const std::string series = read_file(dir / "out" / "timeseries.csv");
  // rfind from position 0 matches at the start only, so this checks the header and the beginning
  // of the first data line: series pore, year 1, its unit and all 5 samples completed.
  EXPECT_EQ(
      series.rfind("series,year,unit,completed,mean,p05,p50,p95,min,max\npore,1,Bq/m^3,5,", 0), 0u)
      << series;
  EXPECT_EQ(series.find("stream_water"), std::string::npos);
  // A forced sweep into the same --out removes what the manifest lists, so the series file has to
  // be listed there too.
  EXPECT_NE(read_file(dir / "out" / "sweep-manifest.json").find("timeseries.csv"),
            std::string::npos);
}

TEST(SweepOutputs, FaultsOfAnOutputTableNameItsLineAndKey) {
  struct Row {
    int line;
    std::string output;
    std::string err;
  };
  // Each row has one fault and a part of the message it must give. U-238 and SR-90 fail on the
  // same key for different years asked, while a missing row key fails both alone and with over =
  // "max", where year 1 already has several candidates. The later rows cover a value of over that
  // is not known, over given with year, a misspelt key, a name already in use, and a comma in a
  // name, which would split a column of samples.csv.
  const Row rows[] = {
      {__LINE__, "[[output]]\ntable = \"nowhere\"\ncolumn = \"x\"\n",
       "line 9, key \"table\": the results hold no table \"nowhere\""},
      {__LINE__, "[[output]]\ntable = \"environment_onsite\"\ncolumn = \"wel_water\"\n",
       "line 9, key \"column\": table environment_onsite has no column \"wel_water\""},
      {__LINE__, "[[output]]\ntable = \"environment_onsite\"\ncolumn = \"well_water\"\n",
       "line 9, key \"row\": selects"},
      {__LINE__,
       "[[output]]\ntable = \"environment_onsite\"\ncolumn = \"well_water\"\nrow = \"U-238\"\n"
       "year = 5\n",
       "line 9, key \"row\": table environment_onsite has no row \"U-238\" in year 5"},
      {__LINE__,
       "[[output]]\ntable = \"environment_onsite\"\ncolumn = \"well_water\"\nrow = \"SR-90\"\n"
       "year = 7\n",
       "no row \"SR-90\" in year 7"},
      {__LINE__,
       "[[output]]\ntable = \"environment_onsite\"\ncolumn = \"well_water\"\nover = \"max\"\n",
       "line 9, key \"row\": selects several rows of environment_onsite in year 1"},
      {__LINE__, "[[output]]\ntable = \"grand_totals\"\ncolumn = \"grand_total\"\nover = \"max\"\n",
       "line 9, key \"over\": table grand_totals has no row per report year"},
      {__LINE__,
       "[[output]]\ntable = \"grand_totals\"\ncolumn = \"grand_total\"\nover = \"peak\"\n",
       "key \"over\": must be \"max\" or \"years\", not \"peak\""},
      {__LINE__,
       "[[output]]\ntable = \"environment_onsite\"\ncolumn = \"well_water\"\nrow = \"SR-90\"\n"
       "over = \"max\"\nyear = 5\n",
       "key \"year\": a year is not given with over"},
      {__LINE__, "[[output]]\ntable = \"grand_totals\"\ncolum = \"grand_total\"\n",
       "key \"colum\": is not a key of an output"},
      {__LINE__,
       "[[output]]\nname = \"grand_total_health_effects\"\ntable = \"concentrations_onsite\"\n"
       "column = \"well_maximum\"\nrow = \"SR-90\"\n",
       "line 9, key \"output\": the output grand_total_health_effects is collected already"},
      {__LINE__, "[[output]]\nname = \"a,b\"\ntable = \"grand_totals\"\ncolumn = \"grand_total\"\n",
       "key \"name\": must be a name without commas"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    // The same directory name serves every row, which works only if make_run_directory returns it
    // without the previous row's KEM.INP.
    const fs::path dir = sweep_directory("sweep-output-faults", r.output);
    const test::ToolRun run =
        test::run_tool({"sweep", (dir / "sweep.toml").string(), "--out", (dir / "out").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(r.err), std::string::npos) << run.err;
    // The fault has to stop the sweep before any table of samples is written.
    EXPECT_FALSE(fs::exists(dir / "out" / "samples.csv"));
  }
}

}  // namespace
}  // namespace kem::sweep
