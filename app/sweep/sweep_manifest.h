// The manifest of a sweep's output directory, sweep-manifest.json: what the sweep wrote
// there (its result files and the files of each sample's directory), with the sweep file's
// digest, its seed and its sample count. A later sweep into the same directory refuses it
// unless told to replace it (--force), and then removes exactly the files it lists.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sweep/sweep_plan.h"

namespace kem::sweep {

inline constexpr const char* kManifestName = "sweep-manifest.json";

// Before a sweep writes into `out`: a ToolError (status 2) when `out` holds an earlier
// sweep's files, unless `force`, which removes the files and directories its manifest
// lists (never a path outside `out`, never through a link). Files of a sweep without a
// manifest are refused even with `force`: nothing says which are the sweep's.
void clear_earlier_sweep(const std::filesystem::path& out, bool force);

// What a sweep writes into its output directory: its result files (names in `out`) and
// the samples (0-based) that get a directory of their own.
struct SweepWrites {
  std::vector<std::string> files;
  std::vector<int> samples;
};

// The result files of a whole sweep of `file` but its analyses' (listed by the manifest
// on its own): summary.csv, samples.csv, sensitivity.csv, the page and, when the file
// asks for a time series, timeseries.csv.
std::vector<std::string> sweep_result_names(const SweepFile& file);

// Writes the manifest of the sweep of `sweep_file` into `out`, listing the files and
// directories the sweep writes there: before the samples run (`complete` false) every
// file it may write, so that an interrupted sweep's files are known, and again at its end
// (`complete` true) those it wrote.
void write_manifest(const std::filesystem::path& out, const std::filesystem::path& sweep_file,
                    const SweepPlan& plan, bool complete, const SweepWrites& writes);

}  // namespace kem::sweep
