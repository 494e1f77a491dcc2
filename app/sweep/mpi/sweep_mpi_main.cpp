// kem-sweep-mpi FILE [--jobs N] [--out DIR] [--force]: the sweep of `kem sweep` shared
// between the ranks of an MPI job. Every rank plans the same samples from the file and its
// seed; rank 0 takes DIR as the threaded sweep does (its lock for the whole sweep, the
// refusal of an earlier sweep's files unless --force, the first manifest) and the others
// wait for its verdict. Each rank runs the samples whose index i has i mod size = rank
// (each in DIR/samples/NNNN of its own host); rank 0 gathers the outputs and writes the
// same results and manifest as the threaded sweep.
#include <mpi.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include "cli/tool_error.h"
#include "records/directory_lock.h"
#include "sweep/progress_bar.h"
#include "sweep/result_codec.h"
#include "sweep/sweep.h"
#include "sweep/sweep_manifest.h"
#include "sweep/sweep_results.h"

namespace {

using namespace kem::sweep;

struct Job {
  int rank = 0;
  int size = 1;
};

// Whether every rank got this far; a rank that could not plan stops them all together.
bool all_ranks_ok(bool ok) {
  int mine = ok ? 1 : 0;
  int all = 0;
  MPI_Allreduce(&mine, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
  return all == 1;
}

// The sweep's messages as this tool's: "kem sweep: " becomes "kem-sweep-mpi: ".
std::string as_mpi_message(const std::string& message) {
  const std::string threaded = "kem sweep: ";
  if (message.compare(0, threaded.size(), threaded) == 0)
    return "kem-sweep-mpi: " + message.substr(threaded.size());
  return "kem-sweep-mpi: " + message;
}

// Rank 0's verdict on DIR, sent to every rank: 0 to go on, else the status all end with.
int broadcast_verdict(int verdict) {
  MPI_Bcast(&verdict, 1, MPI_INT, 0, MPI_COMM_WORLD);
  return verdict;
}

// On rank 0: DIR made and locked, an earlier sweep's files refused or (with --force)
// removed, and the manifest written before any sample runs. Returns 0, or the status of
// the refusal after printing it.
int take_out_directory(const std::filesystem::path& file, const SweepPlan& plan,
                       const SweepOptions& options, kem::records::DirectoryLock& lock) {
  try {
    prepare_out_directory(options.out, lock);
    clear_earlier_sweep(options.out, options.force);
    write_manifest(options.out, file, plan, false);
  } catch (const kem::app::ToolError& e) {
    std::cerr << as_mpi_message(e.what()) << "\n";
    return e.status();
  }
  return 0;
}

// Rank 0 receives every rank's encoded results; the others get an empty vector.
std::vector<std::vector<std::byte>> gather(const Job& job, const std::vector<std::byte>& mine) {
  int size = static_cast<int>(mine.size());
  std::vector<int> sizes(static_cast<std::size_t>(job.size));
  MPI_Gather(&size, 1, MPI_INT, sizes.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
  std::vector<int> offsets(static_cast<std::size_t>(job.size), 0);
  std::vector<std::byte> all;
  if (job.rank == 0) {
    std::exclusive_scan(sizes.begin(), sizes.end(), offsets.begin(), 0);
    all.resize(static_cast<std::size_t>(offsets.back() + sizes.back()));
  }
  MPI_Gatherv(mine.data(), size, MPI_BYTE, all.data(), sizes.data(), offsets.data(), MPI_BYTE, 0,
              MPI_COMM_WORLD);
  std::vector<std::vector<std::byte>> parts;
  if (job.rank == 0) {
    for (int r = 0; r < job.size; ++r) {
      const auto first = all.begin() + offsets[static_cast<std::size_t>(r)];
      parts.emplace_back(first, first + sizes[static_cast<std::size_t>(r)]);
    }
  }
  return parts;
}

int run(const Job& job, const std::filesystem::path& file, const SweepOptions& options) {
  std::optional<SweepPlan> plan;
  std::string error;
  try {
    plan = plan_sweep(read_sweep_file(file));
  } catch (const kem::app::ToolError& e) {
    error = e.what();
  }
  if (!all_ranks_ok(plan.has_value())) {
    if (!error.empty()) std::cerr << "kem-sweep-mpi (rank " << job.rank << "): " << error << "\n";
    return 2;
  }
  // Held by rank 0 until the last manifest is written.
  kem::records::DirectoryLock lock;
  const int verdict =
      broadcast_verdict(job.rank == 0 ? take_out_directory(file, *plan, options, lock) : 0);
  if (verdict != 0) return verdict;
  const std::vector<OutputDef> outputs = sweep_outputs(plan->file.base);
  std::vector<int> mine;
  for (int i = job.rank; i < plan->samples(); i += job.size) mine.push_back(i);
  RunnerOptions runner;
  runner.jobs = options.jobs > 0 ? options.jobs : 1;
  runner.progress = job.rank == 0 && options.progress;
  const std::vector<SampleResult> results = run_samples(*plan, outputs, options.out, mine, runner);
  const auto parts = gather(job, encode_results(results));
  if (job.rank != 0) return 0;

  std::vector<SampleResult> all(static_cast<std::size_t>(plan->samples()));
  for (int r = 0; r < job.size; ++r) {
    const std::size_t count =
        r < plan->samples() ? static_cast<std::size_t>((plan->samples() - 1 - r) / job.size + 1)
                            : 0;
    std::vector<SampleResult> theirs = decode_results(parts[static_cast<std::size_t>(r)], count);
    for (std::size_t k = 0; k < count; ++k)
      all[static_cast<std::size_t>(r) + k * static_cast<std::size_t>(job.size)] =
          std::move(theirs[k]);
  }
  SweepRun run = describe_results(*plan, options.out, all);
  try {
    run.files = write_sweep_results(*plan, outputs, all, options.out);
    write_manifest(options.out, file, *plan, true);
  } catch (const kem::app::ToolError& e) {
    std::cerr << as_mpi_message(e.what()) << "\n";
    return e.status();
  }
  for (const std::string& failure : run.failures) std::cerr << "kem-sweep-mpi: " << failure << "\n";
  std::cout << "kem-sweep-mpi: " << run.completed << " of " << run.samples
            << " samples completed on " << job.size << (job.size == 1 ? " rank" : " ranks")
            << "; results";
  for (const auto& path : run.files) std::cout << " " << path.string();
  std::cout << "\n";
  return run.failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  Job job;
  MPI_Comm_rank(MPI_COMM_WORLD, &job.rank);
  MPI_Comm_size(MPI_COMM_WORLD, &job.size);

  CLI::App app("kem-sweep-mpi: the samples of a sweep file shared between MPI ranks",
               "kem-sweep-mpi");
  std::filesystem::path file;
  SweepOptions options;
  app.add_option("FILE", file, "sweep file")->required()->check(CLI::ExistingFile);
  app.add_option("-j,--jobs", options.jobs, "runs at once on each rank (default: 1)")
      ->check(CLI::Range(1, 4096));
  app.add_option("-o,--out", options.out, "output directory (default: out)");
  app.add_flag("--force", options.force,
               "replace an earlier sweep's files in DIR (those its manifest lists)");
  app.footer(
      "As `kem sweep`: DIR gets sweep-manifest.json, the list of what the sweep writes there\n"
      "with the sweep file's SHA-256, seed and sample count. A DIR that holds an earlier\n"
      "sweep's files is refused unless --force, which removes exactly the files its manifest\n"
      "lists. One sweep at a time in a DIR: rank 0 holds the lock file DIR/.kem.lock on its\n"
      "host while the sweep runs, and the other ranks start only once rank 0 has taken DIR.\n"
      "Exit status, the same on every rank: 0 every sample completed, 1 some sample did not\n"
      "(see standard error; the results hold the others), 2 a fault of the sweep file, a DIR\n"
      "that is not a directory, in use or holds an earlier sweep.");
  int status = 0;
  try {
    app.parse(argc, argv);
    options.progress = stderr_is_terminal();
    status = run(job, file, options);
  } catch (const CLI::ParseError& e) {
    // Help and usage errors are printed once, by rank 0.
    status = job.rank == 0 ? app.exit(e) : e.get_exit_code();
    if (status != 0) status = 2;
  } catch (const std::exception& e) {
    std::cerr << "kem-sweep-mpi (rank " << job.rank << "): " << e.what() << "\n";
    MPI_Abort(MPI_COMM_WORLD, 1);
  }
  // The job's status is the worst rank's.
  int worst = 0;
  MPI_Allreduce(&status, &worst, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
  MPI_Finalize();
  return worst;
}
