// A whole sweep: the sweep file read and planned, the samples run, the results written;
// or one part of it (--part K/N), and the merge of the parts' results. The MPI build
// shares the same steps between its ranks.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/directory_lock.h"
#include "sweep/sample_runner.h"
#include "sweep/sweep_manifest.h"
#include "sweep/sweep_part.h"

namespace kem::sweep {

struct SweepOptions {
  int jobs = 0;  // threads; 0: one per processor the process may use
  std::filesystem::path out = "out";
  bool progress = false;
  bool force = false;  // replace the files an earlier sweep's manifest lists in `out`
  KeepSamples keep = KeepSamples::none;
  std::optional<SweepPart> part;  // run only this part, for `kem sweep merge`
};

struct SweepRun {
  int samples = 0;  // run (a part's own)
  int completed = 0;
  std::vector<std::filesystem::path> files;  // the results written
  std::vector<std::string> failures;         // one line per sample that did not complete
  std::vector<std::string> warnings;  // of the sweep file: inputs reaching outside their domain
};

// Makes `out` (a usage error, status 2, when it stands as anything but a directory) and
// takes its lock: one sweep at a time in an output directory.
void prepare_out_directory(const std::filesystem::path& out, records::DirectoryLock& lock);

// The number of processors this process may run on.
int available_processors();

SweepRun run_sweep(const std::filesystem::path& sweep_file, const SweepOptions& options);

// The results of the parts in `part_directories` (each the --out of one `--part K/N` of
// `sweep_file`) written into options.out as one sweep over all samples writes them. A
// ToolError (status 2) when a part is of another sweep, or a sample is in no part or in
// more than one.
SweepRun merge_sweep(const std::filesystem::path& sweep_file,
                     const std::vector<std::filesystem::path>& part_directories,
                     const SweepOptions& options);

// The failure lines and the count of completed samples of `results`, the results of
// samples first, first + 1, ...; a sample kept under `keep` is named with its directory
// in `out`.
SweepRun describe_results(const SweepPlan& plan, const std::filesystem::path& out,
                          std::span<const SampleResult> results, int first, KeepSamples keep);

// What a sweep of the samples first .. first + count - 1 writes beside its results
// (`files`): before it runs, every sample's directory it may keep; after, those it kept.
SweepWrites planned_writes(std::vector<std::string> files, int first, int count, KeepSamples keep);
SweepWrites done_writes(std::vector<std::string> files, std::span<const SampleResult> results,
                        int first, KeepSamples keep);

}  // namespace kem::sweep
