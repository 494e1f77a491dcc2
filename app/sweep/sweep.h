// A whole sweep: the sweep file read and planned, the samples run, the results written.
// The MPI build shares the same steps between its ranks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "records/directory_lock.h"
#include "sweep/sample_runner.h"

namespace kem::sweep {

struct SweepOptions {
  int jobs = 0;  // threads; 0: one per processor the process may use
  std::filesystem::path out = "out";
  bool progress = false;
  bool force = false;  // replace the files an earlier sweep's manifest lists in `out`
};

struct SweepRun {
  int samples = 0;
  int completed = 0;
  std::vector<std::filesystem::path> files;  // the results written
  std::vector<std::string> failures;         // one line per sample that did not complete
};

// Makes `out` (a usage error, status 2, when it stands as anything but a directory) and
// takes its lock: one sweep at a time in an output directory.
void prepare_out_directory(const std::filesystem::path& out, records::DirectoryLock& lock);

// The number of processors this process may run on.
int available_processors();

SweepRun run_sweep(const std::filesystem::path& sweep_file, const SweepOptions& options);

// The failure lines and the count of completed samples of a set of results.
SweepRun describe_results(const SweepPlan& plan, const std::filesystem::path& out,
                          const std::vector<SampleResult>& results);

}  // namespace kem::sweep
