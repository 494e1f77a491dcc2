// The analyses of whole sweeps: outputs that are not finite and samples that stop left
// out of the statistics and counted apart, the design each method draws (a sweep file
// without correlations keeps its plain Latin hypercube), and the files each writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "sweep/sample_design.h"
#include "sweep/sweep.h"
#include "sweep/sweep_analysis.h"
#include "sweep/sweep_results.h"

namespace kem::sweep {
namespace {

namespace fs = std::filesystem;

// copy_file throws when its target exists, so the name must yield a directory that holds no
// KEM.INP yet, also when a test uses the same name twice, as the rows of "study-method" do.
fs::path study_directory(std::string_view name, const std::string& sweep_file) {
  const fs::path dir = test::make_run_directory(name);
  fs::copy_file(test::reference_case("small_site") / "KEM.INP", dir / "KEM.INP");
  test::write_file(dir / "sweep.toml", sweep_file);
  return dir;
}

// Order matters: the tests address hydraulic_conductivity as input 0 and expect three columns. The
// text follows header() because TOML's top-level keys must stand before the first table. Text
// added after it has to open a table of its own, or its keys would fall into the kd_aquifer input.
const std::string kThreeInputs =
    "[[input]]\nname = \"hydraulic_conductivity\"\ndistribution = \"log-uniform\"\n"
    "min = 1.0\nmax = 20.0\n"
    "[[input]]\nname = \"slope_length\"\ndistribution = \"uniform\"\nmin = 10\nmax = 50\n"
    "[[input]]\nname = \"kd_aquifer\"\nnuclide = \"SR-90\"\ndistribution = \"log-uniform\"\n"
    "min = 0.5\nmax = 50\n";

// The deck name is the one study_directory() copies to. The seed is repeated as a literal where
// the plain hypercube is drawn again for comparison, so the two must change together.
std::string header(int samples) {
  return "deck = \"KEM.INP\"\nsamples = " + std::to_string(samples) + "\nseed = 424242\n";
}

// The sweep of the directory's sweep.toml on `jobs` jobs, its results in `out` below it.
SweepRun run_study(const fs::path& dir, int jobs, const char* out = "out") {
  // Separate values of `out` let one directory hold the results of two runs side by side.
  SweepOptions options;
  options.jobs = jobs;
  options.out = dir / out;
  return run_sweep(dir / "sweep.toml", options);
}

// Stops at the plan: run_sweep() is not called, so a test can look at the design or supply results
// of its own.
SweepPlan plan_of(std::string_view name, const std::string& text) {
  const fs::path dir = study_directory(name, text);
  return plan_sweep(read_sweep_file(dir / "sweep.toml"));
}

TEST(SweepStudy, NonFiniteOutputsAndStoppedSamplesAreCountedApart) {
  // The plan supplies the inputs and their drawn values, while the results below are made by hand,
  // so the expected counts can be worked out on paper.
  const SweepPlan plan = plan_of("study-nan", header(40) + kThreeInputs);
  // Output 0: 1..40 by sample, NaN in samples 3 and 4, sample 5 stopped; output 1: NaN
  // in all but two samples (its coefficients have no meaning); output 2: +inf once.
  std::vector<SampleResult> samples(40);
  for (int i = 0; i < 40; ++i) {
    SampleResult& r = samples[static_cast<std::size_t>(i)];
    r.outcome = SampleOutcome::completed;
    // With i from zero, output 1 is 1 and 2 in the first two samples, and output 2 is infinite in
    // the eighth. Elsewhere output 2 copies input 0.
    r.outputs = {
        static_cast<double>(i + 1), i < 2 ? 1.0 + i : std::nan(""),
        i == 7 ? HUGE_VAL : static_cast<double>(plan.values[static_cast<std::size_t>(i)][0])};
  }
  // Indices 2 and 3 held the values 3 and 4. This has to follow the loop, which would overwrite
  // it.
  samples[2].outputs[0] = samples[3].outputs[0] = std::nan("");
  // The whole result is replaced, so the stopped sample has an empty output list and its value 5
  // is gone. Statistics must look at the outcome before indexing the outputs.
  samples[4] = {SampleOutcome::fatal_stop, "GROUNDWATER VELOCITY MUST BE POSITIVE", {}};
  const SweepSummary s = summarise(plan, 3, samples);
  // 40 samples less the stopped one. Taking away the two NaNs of output 0 then leaves 37 values,
  // so a stopped sample is not counted as not finite.
  EXPECT_EQ(s.completed.size(), 39u);
  EXPECT_EQ(s.outputs[0].completed, 37);
  EXPECT_EQ(s.outputs[0].not_finite, 2);
  // The values 1, 2, 6, 7, ..., 40: a NaN no longer drags the percentiles about.
  EXPECT_EQ(s.outputs[0].min, 1.0);
  EXPECT_EQ(s.outputs[0].max, 40.0);
  // The position is 0.05 * (37 - 1) = 1.8, counted from zero in the sorted values. Index 1 holds 2
  // and index 2 holds 6, since 3, 4 and 5 are missing.
  EXPECT_NEAR(s.outputs[0].p05, 2.0 + 0.8 * 4.0, 1e-12);  // h = 1.8 between 2 and 6
  EXPECT_EQ(s.outputs[1].completed, 2);
  // Samples 3 to 40 are 38 NaNs, less the stopped sample 5.
  EXPECT_EQ(s.outputs[1].not_finite, 37);
  // Two values are fewer than inputs + 2 = 5, so the coefficients stay unset instead of carrying a
  // number.
  for (const auto& p : s.prcc[1]) EXPECT_FALSE(p);
  EXPECT_EQ(s.outputs[2].completed, 38);
  EXPECT_EQ(s.outputs[2].not_finite, 1);
  // Output 2 is input 0 itself, wherever it is finite.
  ASSERT_TRUE(s.prcc[2][0]);
  // This holds only if input and output drop the same samples before ranking. Were the input
  // ranked over all 40, the ranks would no longer match.
  EXPECT_NEAR(*s.prcc[2][0], 1.0, 1e-9);

  const SweepAnalysis a = analyse(plan, 3, samples, s);
  ASSERT_EQ(a.outputs[0].percentiles.size(), 3u);
  // The last convergence step has to rest on all 37 finite values, not on the 39 completed
  // samples.
  EXPECT_EQ(a.outputs[0].convergence.back().values, 37);
  EXPECT_FALSE(a.outputs[1].regression.r2);
}

TEST(SweepStudy, EachMethodDrawsItsOwnDesign) {
  const std::string plain = header(30) + kThreeInputs;
  const SweepFile lhs = plan_of("study-lhs", plain).file;
  // Without correlations the samples are the Latin hypercube of the seed, as before.
  const LatinHypercube points = design_points(lhs);
  // Samples, inputs and seed must equal those of `plain`, or the exact comparison of the points
  // fails.
  const LatinHypercube reference = latin_hypercube(30, 3, 424242);
  EXPECT_EQ(points.u, reference.u);
  EXPECT_EQ(points.stratum, reference.stratum);

  const SweepFile correlated = plan_of("study-ic", plain +
                                                       "[[correlation]]\ninputs = "
                                                       "[\"hydraulic_conductivity\", "
                                                       "\"kd_aquifer(SR-90)\"]\nrank = 0.8\n")
                                   .file;
  // Inducing a rank correlation may re-pair values between the columns but may not change the
  // values within a column. The loop checks both halves of that.
  const LatinHypercube ic = design_points(correlated);
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    std::vector<double> a, b;
    for (int i = 0; i < 30; ++i) {
      a.push_back(ic.point(i, j));
      b.push_back(reference.point(i, j));
    }
    // Compared in sample order, before sorting. It is expected of slope_length too, which is in no
    // correlation.
    EXPECT_NE(a, b);
    // Equal sorted columns mean that the points are a permutation, so the one-point-per-stratum
    // property of the hypercube survives.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
  }

  struct Row {
    int line;
    std::string analysis;
    int runs;
  };
  // With k = 3 inputs, Sobol needs two base matrices and k mixed ones, 30 * (3 + 2) = 150 runs.
  // Morris needs a start and k steps per trajectory, 30 * (3 + 1) = 120.
  const Row rows[] = {
      {__LINE__, "[analysis]\nmethod = \"sobol\"\n", 30 * 5},
      {__LINE__, "[analysis]\nmethod = \"morris\"\nlevels = 4\n", 30 * 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const SweepPlan p = plan_of("study-method", plain + r.analysis);
    EXPECT_EQ(p.samples(), r.runs);
    EXPECT_EQ(p.values.size(), static_cast<std::size_t>(r.runs));
  }
}

TEST(SweepStudy, SamplesOutsideTheFieldsDomainAreStoppedAndTheFileWarnedOf) {
  // A normal Kd truncated only above: about three samples in ten fall below zero.
  const fs::path dir = study_directory(
      "study-domain", header(40) +
                          "[[input]]\nname = \"kd_aquifer\"\nnuclide = \"SR-90\"\n"
                          "distribution = \"normal\"\nmean = 1.0\nsd = 2.0\nupper = 8.0\n");
  const SweepRun run = run_study(dir, 2);
  ASSERT_EQ(run.warnings.size(), 1u);
  EXPECT_NE(run.warnings[0].find("kd_aquifer(SR-90): the distribution admits values below 0"),
            std::string::npos);
  const std::string samples = test::read_file(dir / "out" / "samples.csv");
  int negative = 0, stopped = 0;
  // The input's value is the third column, between the second and third commas. The comparisons
  // add 0 or 1, so both counters run over the same data lines.
  for (const std::string& line : test::lines_of(samples)) {
    if (line.starts_with("sample,")) continue;
    const auto first = line.find(',');
    const auto second = line.find(',', first + 1);
    const auto third = line.find(',', second + 1);
    negative += std::stod(line.substr(second + 1, third - second - 1)) < 0.0;
    stopped += line.find(",fatal stop,") != std::string::npos &&
               line.find("MUST NOT BE NEGATIVE") != std::string::npos;
  }
  // Without a negative draw the equalities below would hold as 0 == 0 and prove nothing.
  EXPECT_GT(negative, 0);
  EXPECT_EQ(stopped, negative);
  EXPECT_EQ(run.completed, 40 - negative);
  EXPECT_EQ(run.failures.size(), static_cast<std::size_t>(negative));
}

// Gives the first match, or an empty string when there is none. Starts that end in a comma keep a
// name from matching a longer one.
std::string line_starting(const std::string& text, const std::string& start) {
  for (const std::string& line : test::lines_of(text))
    if (line.starts_with(start)) return line;
  return "";
}

TEST(SweepStudy, CorrelatedSweepWritesTheAchievedCorrelations) {
  const fs::path dir = study_directory("study-correlated-run",
                                       header(60) + kThreeInputs +
                                           "[[correlation]]\ninputs = [\"hydraulic_conductivity\", "
                                           "\"kd_aquifer(SR-90)\"]\nrank = -0.7\n");
  const SweepRun run = run_study(dir, 4);
  EXPECT_EQ(run.completed, 60);
  const std::string csv = test::read_file(dir / "out" / "correlations.csv");
  EXPECT_EQ(test::lines_of(csv).front(), "input_1,input_2,target,achieved");
  // The target is part of the searched text, so the row is found only if the file writes it as
  // -0.7.
  const std::string pair = line_starting(csv, "hydraulic_conductivity,kd_aquifer(SR-90),-0.7,");
  ASSERT_FALSE(pair.empty()) << csv;
  const double achieved = std::stod(pair.substr(pair.rfind(',') + 1));
  // Within the sampling error of a rank correlation of 60 samples (about 0.13).
  EXPECT_NEAR(achieved, -0.7, 0.13);
  // A pair that the sweep file does not mention still gets a row, with target 0, and has to stay
  // nearly uncorrelated.
  const std::string other = line_starting(csv, "hydraulic_conductivity,slope_length,0,");
  ASSERT_FALSE(other.empty()) << csv;
  EXPECT_LT(std::fabs(std::stod(other.substr(other.rfind(',') + 1))), 0.1);
  for (const char* name : {"percentiles.csv", "convergence.csv", "sensitivity.csv"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::exists(dir / "out" / name));
  }
  const std::string sensitivity = test::read_file(dir / "out" / "sensitivity.csv");
  EXPECT_EQ(test::lines_of(sensitivity).front(),
            "output,input,prcc,rank,p_value,prcc_low,prcc_high,srrc,srrc_low,srrc_high,r2");
}

TEST(SweepStudy, VarianceBasedSweepWritesItsIndices) {
  const fs::path dir =
      study_directory("study-sobol-run", header(16) + kThreeInputs +
                                             "[analysis]\nmethod = \"sobol\"\nbootstrap = 100\n");
  // 16 base samples and three inputs give 16 * (3 + 2) = 80 runs.
  const SweepRun run = run_study(dir, 4);
  // The analyses' bootstrap streams follow the seed alone: one job writes the same bytes.
  run_study(dir, 1, "one-job");
  for (const char* name : {"summary.csv", "sensitivity.csv", "percentiles.csv", "convergence.csv",
                           "sobol.csv", "sweep.html"}) {
    SCOPED_TRACE(name);
    // Whole files are compared, so a difference in row order or in the last printed digit between
    // one and four jobs fails here.
    EXPECT_EQ(test::read_file(dir / "one-job" / name), test::read_file(dir / "out" / name));
  }
  EXPECT_EQ(run.samples, 80);
  EXPECT_EQ(run.completed, 80);
  const auto lines = test::lines_of(test::read_file(dir / "out" / "sobol.csv"));
  EXPECT_EQ(lines.front(),
            "output,input,base_samples,first_order,first_low,first_high,total,total_low,"
            "total_high");
  const std::string grand =
      line_starting(test::read_file(dir / "out" / "sobol.csv"), "grand_total_health_effects,");
  EXPECT_TRUE(grand.starts_with("grand_total_health_effects,hydraulic_conductivity,16,")) << grand;
  // The summary rests on the runs of the two base matrices only.
  const std::string summary = test::read_file(dir / "out" / "summary.csv");
  // 32 is 2 * 16. The other 48 runs mix columns of the two matrices, so counting them would give
  // 80.
  EXPECT_TRUE(line_starting(summary, "grand_total_health_effects,")
                  .starts_with("grand_total_health_effects,health effects,32,"));
}

}  // namespace
}  // namespace kem::sweep
