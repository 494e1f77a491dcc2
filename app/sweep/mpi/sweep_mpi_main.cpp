// kem-sweep-mpi FILE [--jobs N] [--out DIR]: the sweep of `kem sweep` shared between the
// ranks of an MPI job. Every rank plans the same samples from the file and its seed and
// runs those whose index i has i mod size = rank (each in DIR/samples/NNNN of its own
// host); rank 0 gathers the outputs and writes the same results as the threaded sweep.
#include <mpi.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <numeric>
#include <vector>

#include "cli/tool_error.h"
#include "sweep/progress_bar.h"
#include "sweep/result_codec.h"
#include "sweep/sweep.h"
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
  run.files = write_sweep_results(*plan, outputs, all, options.out);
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
