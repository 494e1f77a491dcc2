// Whole sweeps on the small site: the same files whatever the number of threads (the
// ThreadSanitizer build runs these to show that concurrent runs share no state), the
// same results from the MPI build on four ranks, samples that stop, the sensitivity of
// a case whose driving input is known, and the tool's command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/test_support.h"
#include "sweep/climate_supply.h"
#include "sweep/sweep.h"

namespace kem::sweep {
namespace {

namespace fs = std::filesystem;
using test::read_file;

// A directory with the small site's deck and a sweep file over three of its inputs.
fs::path sweep_directory(std::string_view name, std::string_view inputs, int samples = 24) {
  const fs::path dir = test::make_run_directory(name);
  fs::copy_file(test::reference_case("small_site") / "KEM.INP", dir / "KEM.INP");
  test::write_file(dir / "sweep.toml", "deck = \"KEM.INP\"\nsamples = " + std::to_string(samples) +
                                           "\nseed = 20261222\n" + std::string(inputs));
  return dir;
}

constexpr std::string_view kInputs =
    "[[input]]\nname = \"hydraulic_conductivity\"\ndistribution = \"log-uniform\"\n"
    "min = 1.0\nmax = 20.0\n"
    "[[input]]\nname = \"slope_length\"\ndistribution = \"uniform\"\nmin = 10\nmax = 50\n"
    "[[input]]\nname = \"kd_aquifer\"\nnuclide = \"TC-99\"\ndistribution = \"triangular\"\n"
    "min = 0.01\nmode = 0.05\nmax = 1\n";

constexpr std::string_view kResultFiles[] = {"summary.csv", "samples.csv", "sensitivity.csv",
                                             "sweep.html"};

SweepRun sweep(const fs::path& dir, int jobs, std::string_view out,
               KeepSamples keep = KeepSamples::all) {
  SweepOptions options;
  options.jobs = jobs;
  options.out = dir / out;
  options.keep = keep;
  return run_sweep(dir / "sweep.toml", options);
}

TEST(SweepRuns, ConcurrentRunsWriteTheFilesOfSequentialRuns) {
  const fs::path dir = sweep_directory("sweep-threads", kInputs);
  const SweepRun one = sweep(dir, 1, "jobs-1");
  ASSERT_EQ(one.completed, 24);
  for (int jobs : {2, 4}) {
    SCOPED_TRACE(jobs);
    const std::string out = "jobs-" + std::to_string(jobs);
    const SweepRun run = sweep(dir, jobs, out);
    EXPECT_EQ(run.completed, 24);
    for (std::string_view file : kResultFiles)
      EXPECT_TRUE(read_file(dir / out / file) == read_file(dir / "jobs-1" / file)) << file;
    // Each run's own report and results, to the byte.
    for (int i = 0; i < 24; ++i) {
      for (std::string_view file : {"KEM.INP", "KEM.OUT", "KEM.GRP"}) {
        EXPECT_TRUE(read_file(sample_directory(dir / out, i, 24) / file) ==
                    read_file(sample_directory(dir / "jobs-1", i, 24) / file))
            << "sample " << i + 1 << " " << file;
      }
    }
  }
}

TEST(SweepRuns, TheDrivingInputLeadsTheSensitivityRanking) {
  const fs::path dir = sweep_directory("sweep-sensitivity", kInputs, 40);
  ASSERT_EQ(sweep(dir, 4, "out").completed, 40);
  const std::string table = read_file(dir / "out" / "sensitivity.csv");
  // Faster water through the waste dilutes less of the leached TC-99 at the onsite well:
  // hydraulic conductivity first, the aquifer kd second, the slope length of the unused
  // infiltration model near 0 and last.
  const auto coefficient = [&](std::string_view input) {
    const std::string key = "peak_onsite_well_conc(TC-99)," + std::string(input) + ",";
    const std::size_t at = table.find(key);
    EXPECT_NE(at, std::string::npos) << key;
    return std::stod(table.substr(at + key.size()));
  };
  EXPECT_LT(coefficient("hydraulic_conductivity"), -0.95);
  EXPECT_LT(coefficient("kd_aquifer(TC-99)"), -0.5);
  EXPECT_LT(std::fabs(coefficient("slope_length")), 0.35);
  EXPECT_NE(table.find("peak_onsite_well_conc(TC-99),slope_length,"), std::string::npos);
}

TEST(SweepRuns, SamplesThatStopAreReportedAndLeftOutOfTheStatistics) {
  // A normal velocity of mean 5 and sd 10 is negative in about a third of the samples.
  const fs::path dir = sweep_directory(
      "sweep-stops",
      "[[input]]\nname = \"groundwater_velocity\"\ndistribution = \"normal\"\nmean = 5\nsd = 10\n",
      12);
  const SweepRun run = sweep(dir, 3, "out");
  ASSERT_GT(run.failures.size(), 0u);
  EXPECT_EQ(run.completed + static_cast<int>(run.failures.size()), 12);
  EXPECT_NE(run.failures.front().find(": fatal stop: "), std::string::npos) << run.failures.front();
  // The reason and its line in the sample's report, not the bare stop message.
  const std::regex kReason("GROUNDWATER VELOCITY MUST BE POSITIVE \\(KEM.OUT line [0-9]+\\)$");
  EXPECT_TRUE(std::regex_search(run.failures.front(), kReason)) << run.failures.front();
  const std::string samples = read_file(dir / "out" / "samples.csv");
  EXPECT_NE(samples.find(",fatal stop,-"), std::string::npos);
  int stopped_rows = 0;
  std::istringstream rows(samples);
  for (std::string row; std::getline(rows, row);) {
    if (row.find(",fatal stop,") == std::string::npos) continue;
    ++stopped_rows;
    EXPECT_TRUE(std::regex_search(row, kReason)) << row;
  }
  EXPECT_EQ(stopped_rows, static_cast<int>(run.failures.size()));
  const std::string summary = read_file(dir / "out" / "summary.csv");
  EXPECT_NE(summary.find("grand_total_health_effects,health effects," +
                         std::to_string(run.completed) + ","),
            std::string::npos);
}

TEST(SweepRuns, EachSampleOnTheInfiltrationModelGetsItsClimateFile) {
  // The desert trench reads the arid south file INFIL.AS; a sampled deep infiltration
  // fraction above 0 gives the infiltration instead, and that sample needs no file.
  struct Row {
    int line;
    bool beside_deck;  // INFIL.AS beside the base deck, or only the tool's own copy
    std::string inputs;
  };
  const Row rows[] = {
      {__LINE__, true,
       "[[input]]\nname = \"hydraulic_conductivity\"\ndistribution = \"uniform\"\n"
       "min = 1\nmax = 5\n"},
      {__LINE__, false,
       "[[input]]\nname = \"hydraulic_conductivity\"\ndistribution = \"uniform\"\n"
       "min = 1\nmax = 5\n"},
      {__LINE__, false,
       "[[input]]\nname = \"deep_infiltration_fraction\"\ndistribution = \"uniform\"\n"
       "min = -0.5\nmax = 0.5\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const fs::path dir = test::make_run_directory("sweep-climate");
    const fs::path site = fs::path(KEM_SOURCE_DIR) / "examples" / "climate-site";
    fs::copy_file(site / "KEM.INP", dir / "KEM.INP");
    if (r.beside_deck) fs::copy_file(site / "INFIL.AS", dir / "INFIL.AS");
    test::write_file(dir / "sweep.toml", "deck = \"KEM.INP\"\nsamples = 6\nseed = 3\n" + r.inputs);
    const SweepPlan plan = plan_sweep(read_sweep_file(dir / "sweep.toml"));
    const SweepRun run = sweep(dir, 2, "out");
    EXPECT_EQ(run.completed, 6) << (run.failures.empty() ? "" : run.failures.front());
    for (int i = 0; i < 6; ++i) {
      const fs::path sample = sample_directory(dir / "out", i, 6);
      const std::string report = read_file(sample / "KEM.OUT");
      const bool model = report.find("INFILTRATION CALCULATIONS") != std::string::npos;
      EXPECT_EQ(fs::exists(sample / "INFIL.AS"), model) << "sample " << i + 1;
      EXPECT_EQ(sample_needs_climate(plan, i), model) << "sample " << i + 1;
      if (model) {
        EXPECT_TRUE(read_file(sample / "INFIL.AS") == read_file(site / "INFIL.AS"));
      }
    }
  }
}

// The MPI build beside the tool, and mpirun on the PATH; skipped without either.
TEST(SweepMpi, FourRanksWriteTheResultsOfTheThreadedRun) {
  const fs::path mpi = fs::path(KEM_BINARY).parent_path() / "kem-sweep-mpi";
  if (!fs::exists(mpi)) GTEST_SKIP() << "built without KEM_BUILD_MPI: no " << mpi;
  if (std::system("command -v mpirun > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "mpirun is not on the PATH";
  const fs::path dir = sweep_directory("sweep-mpi", kInputs, 30);
  ASSERT_EQ(sweep(dir, 3, "threads", KeepSamples::none).completed, 30);
  // Open MPI refuses root unless told, and this machine may have fewer than 4 cores.
  const std::string root = ::geteuid() == 0 ? " --allow-run-as-root" : "";
  const std::string command = "mpirun" + root + " --oversubscribe -np 4 " + mpi.string() + " " +
                              (dir / "sweep.toml").string() + " --out " + (dir / "mpi").string() +
                              " > " + (dir / "mpi.log").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_file(dir / "mpi.log");
  EXPECT_NE(read_file(dir / "mpi.log").find("30 of 30 samples completed on 4 ranks"),
            std::string::npos);
  for (std::string_view file : kResultFiles)
    EXPECT_TRUE(read_file(dir / "mpi" / file) == read_file(dir / "threads" / file)) << file;
  EXPECT_EQ(read_file(dir / "mpi" / "sweep-manifest.json"),
            read_file(dir / "threads" / "sweep-manifest.json"));
}

// However the coordinator's blocks fall (more ranks than samples, several jobs on each
// rank, samples that stop kept on the rank that ran them), the results are the threaded
// run's.
TEST(SweepMpi, TheBlocksOfAnyNumberOfRanksAndJobsGiveTheThreadedResults) {
  const fs::path mpi = fs::path(KEM_BINARY).parent_path() / "kem-sweep-mpi";
  if (!fs::exists(mpi)) GTEST_SKIP() << "built without KEM_BUILD_MPI: no " << mpi;
  if (std::system("command -v mpirun > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "mpirun is not on the PATH";
  struct Row {
    int line;
    int ranks;
    int jobs;
    int samples;
    std::string_view inputs;
    std::string keep;
  };
  constexpr std::string_view kStopping =
      "[[input]]\nname = \"groundwater_velocity\"\ndistribution = \"normal\"\nmean = 5\n"
      "sd = 10\n";
  const Row rows[] = {
      {__LINE__, 5, 1, 3, kInputs, "none"},
      {__LINE__, 2, 3, 17, kInputs, "none"},
      {__LINE__, 3, 1, 12, kStopping, "failed"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const fs::path dir = sweep_directory("sweep-mpi-blocks", r.inputs, r.samples);
    const KeepSamples keep = *keep_samples_named(r.keep);
    const SweepRun threads = sweep(dir, 2, "threads", keep);
    const std::string root = ::geteuid() == 0 ? " --allow-run-as-root" : "";
    const std::string command =
        "mpirun" + root + " --oversubscribe -np " + std::to_string(r.ranks) + " " + mpi.string() +
        " " + (dir / "sweep.toml").string() + " --jobs " + std::to_string(r.jobs) +
        " --keep-samples " + r.keep + " --out " + (dir / "mpi").string() + " > " +
        (dir / "mpi.log").string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << read_file(dir / "mpi.log");
    EXPECT_EQ(WEXITSTATUS(status), threads.failures.empty() ? 0 : 1) << read_file(dir / "mpi.log");
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "threads")) {
      if (!e.is_regular_file() || e.path().filename() == ".kem.lock") continue;
      const fs::path name = e.path().filename();
      EXPECT_TRUE(read_file(dir / "mpi" / name) == read_file(e.path())) << name;
    }
    for (int i = 0; i < r.samples; ++i) {
      const fs::path a = sample_directory(dir / "threads", i, r.samples);
      const fs::path b = sample_directory(dir / "mpi", i, r.samples);
      EXPECT_EQ(fs::exists(a), fs::exists(b)) << "sample " << i + 1;
      if (fs::exists(a)) {
        EXPECT_TRUE(read_file(a / "KEM.OUT") == read_file(b / "KEM.OUT")) << "sample " << i + 1;
      }
    }
  }
}

TEST(SweepCommand, ExitStatusFollowsTheSweep) {
  const fs::path dir = sweep_directory("sweep-command", kInputs, 6);
  test::write_file(dir / "bad.toml", "deck = \"KEM.INP\"\nsamples = 0\nseed = 1\n");
  struct Row {
    int line;
    std::vector<std::string> args;
    int status;
    std::string err;  // the start of standard error
  };
  const Row rows[] = {
      {__LINE__,
       {"sweep", (dir / "sweep.toml").string(), "--jobs", "2", "--out", (dir / "out").string(),
        "--keep-samples", "all"},
       0,
       ""},
      {__LINE__,
       {"sweep", (dir / "bad.toml").string()},
       2,
       (dir / "bad.toml").string() + ": line 2, key \"samples\": must lie between 1 and 100000"},
      {__LINE__, {"sweep", (dir / "missing.toml").string()}, 2, ""},
      {__LINE__, {"sweep", (dir / "sweep.toml").string(), "--jobs", "0"}, 2, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    std::vector<std::string> args = r.args;
    args.insert(args.begin(), "kem");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = app::run_cli(static_cast<int>(argv.size()) - 1, argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, r.status) << err;
    if (!r.err.empty()) {
      EXPECT_NE(err.find(r.err), std::string::npos) << err;
    }
    if (status == 0) {
      EXPECT_NE(out.find("6 of 6 samples completed"), std::string::npos) << out;
      EXPECT_TRUE(fs::exists(dir / "out" / "samples" / "0006" / "KEM.GRP"));
    }
  }
}

}  // namespace
}  // namespace kem::sweep
