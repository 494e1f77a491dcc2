// Samples run in memory and samples kept: the outputs of a sample run on its deck in
// memory are those read back from the results file of the same deck run in a directory,
// and a kept sample's directory holds what `kem run` writes for its deck, to the byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tool_run.h"
#include "support/test_support.h"
#include "sweep/sweep.h"

namespace kem::sweep {
namespace {

namespace fs = std::filesystem;
using test::read_file;

struct Site {
  std::string deck;     // the base deck
  std::string climate;  // a climate file beside it, or ""
  std::string inputs;
};

// The small site over two inputs, a velocity that stops about a third of the samples,
// and the desert trench on the infiltration model (a sampled deep infiltration fraction
// above 0 gives the infiltration and needs no climate file).
const Site kSmallSite{"tests/reference-cases/small_site/KEM.INP", "",
                      "[[input]]\nname = \"hydraulic_conductivity\"\n"
                      "distribution = \"log-uniform\"\nmin = 1.0\nmax = 20.0\n"
                      "[[input]]\nname = \"kd_aquifer\"\nnuclide = \"TC-99\"\n"
                      "distribution = \"uniform\"\nmin = 0.01\nmax = 1\n"};
const Site kStops{"tests/reference-cases/small_site/KEM.INP", "",
                  "[[input]]\nname = \"groundwater_velocity\"\ndistribution = \"normal\"\n"
                  "mean = 5\nsd = 10\n"};
const Site kClimate{"examples/climate-site/KEM.INP", "examples/climate-site/INFIL.AS",
                    "[[input]]\nname = \"deep_infiltration_fraction\"\n"
                    "distribution = \"uniform\"\nmin = -0.5\nmax = 0.5\n"};

fs::path site_directory(std::string_view name, const Site& site, int samples) {
  const fs::path dir = test::make_run_directory(name);
  const fs::path source(KEM_SOURCE_DIR);
  fs::copy_file(source / site.deck, dir / "KEM.INP");
  if (!site.climate.empty())
    fs::copy_file(source / site.climate, dir / fs::path(site.climate).filename());
  test::write_file(dir / "sweep.toml", "deck = \"KEM.INP\"\nsamples = " + std::to_string(samples) +
                                           "\nseed = 7\n" + site.inputs);
  return dir;
}

SweepRun sweep(const fs::path& dir, std::string_view out, KeepSamples keep) {
  SweepOptions options;
  options.jobs = 3;
  options.out = dir / out;
  options.keep = keep;
  return run_sweep(dir / "sweep.toml", options);
}

TEST(SweepInMemory, OutputsAreThoseOfTheResultsFileOfTheSameDeck) {
  struct Row {
    int line;
    const Site* site;
  };
  const Row rows[] = {{__LINE__, &kSmallSite}, {__LINE__, &kStops}, {__LINE__, &kClimate}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const fs::path dir = site_directory("sweep-in-memory", *r.site, 9);
    // Kept, every sample runs in its directory and its outputs are read from its KEM.GRP.
    const SweepRun on_disk = sweep(dir, "all", KeepSamples::all);
    const SweepRun in_memory = sweep(dir, "none", KeepSamples::none);
    EXPECT_EQ(in_memory.completed, on_disk.completed);
    EXPECT_TRUE(read_file(dir / "none" / "samples.csv") == read_file(dir / "all" / "samples.csv"));
    EXPECT_TRUE(read_file(dir / "none" / "summary.csv") == read_file(dir / "all" / "summary.csv"));
    EXPECT_FALSE(fs::exists(dir / "none" / "samples"));
  }
}

TEST(SweepKeepSamples, AKeptSampleHoldsWhatKemRunWritesForItsDeck) {
  struct Row {
    int line;
    const Site* site;
    KeepSamples keep;
    bool completed_kept;  // whether the samples that completed have a directory
    bool stopped_kept;
  };
  const Row rows[] = {
      {__LINE__, &kSmallSite, KeepSamples::all, true, true},
      {__LINE__, &kStops, KeepSamples::failed, false, true},
      {__LINE__, &kStops, KeepSamples::none, false, false},
      {__LINE__, &kClimate, KeepSamples::all, true, true},
  };
  constexpr int kSamples = 6;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const fs::path dir = site_directory("sweep-keep", *r.site, kSamples);
    const SweepRun run = sweep(dir, "out", r.keep);
    int stopped = 0;
    for (int i = 0; i < kSamples; ++i) {
      SCOPED_TRACE("sample " + std::to_string(i + 1));
      const fs::path sample = sample_directory(dir / "out", i, kSamples);
      const std::string grp = (sample / "KEM.GRP").string();
      const bool completed =
          read_file(dir / "out" / "samples.csv")
              .find("\n" + std::to_string(i + 1) + ",completed,") != std::string::npos;
      if (!completed) ++stopped;
      const bool kept = completed ? r.completed_kept : r.stopped_kept;
      EXPECT_EQ(fs::exists(sample), kept);
      if (!kept) continue;
      // The same deck run by `kem run` in a directory of its own.
      const fs::path alone = test::make_run_directory("sweep-keep-alone");
      fs::copy_file(sample / "KEM.INP", alone / "KEM.INP");
      const test::ToolRun tool = test::run_tool({"run", alone.string()});
      EXPECT_EQ(tool.status, completed ? 0 : 1) << tool.err;
      for (const fs::directory_entry& e : fs::directory_iterator(alone)) {
        const std::string name = e.path().filename().string();
        if (name == "KEM.RUN.json" || name.front() == '.') continue;  // its times differ
        EXPECT_TRUE(fs::exists(sample / name)) << name;
        EXPECT_TRUE(read_file(sample / name) == read_file(e.path())) << name;
      }
    }
    EXPECT_EQ(stopped, static_cast<int>(run.failures.size()));
    if (r.site == &kStops) {
      EXPECT_GT(stopped, 0);
    }
  }
}

}  // namespace
}  // namespace kem::sweep
