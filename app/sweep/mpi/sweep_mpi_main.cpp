// kem-sweep-mpi FILE [--jobs N] [--out DIR] [--force] [--keep-samples WHICH]: the sweep of `kem
// sweep` shared between the ranks of an MPI job. Every rank plans the same samples from the file
// and its seed; rank 0 takes DIR as the threaded sweep does (its lock for the whole sweep, the
// refusal of an earlier sweep's files unless --force, the first manifest) and the others
// wait for its verdict. Rank 0 hands out the samples in blocks to the ranks that ask for
// them (and to threads of its own), and gathers their outputs as they come; it writes the
// same results and manifest as the threaded sweep. No rank busy-waits: every wait on
// another rank is a test of a nonblocking call followed by a short sleep, so a rank with
// nothing to do takes next to no processor time.
#include <mpi.h>

#include <CLI/CLI.hpp>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <numeric>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "cli/tool_error.h"
#include "records/directory_lock.h"
#include "sweep/block_queue.h"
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

// Waits for `request` without spinning: a test, then a sleep that grows from 20 us to
// 2 ms while nothing arrives. (Open MPI's blocking calls poll at full speed.)
void wait_gently(MPI_Request& request) {
  auto pause = std::chrono::microseconds(20);
  for (;;) {
    int done = 0;
    MPI_Test(&request, &done, MPI_STATUS_IGNORE);
    if (done != 0) return;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(2000));
  }
}

void barrier_gently() {
  MPI_Request request;
  MPI_Ibarrier(MPI_COMM_WORLD, &request);
  wait_gently(request);
}

// Whether every rank got this far; a rank that could not plan stops them all together.
bool all_ranks_ok(bool ok) {
  int mine = ok ? 1 : 0;
  int all = 0;
  MPI_Request request;
  MPI_Iallreduce(&mine, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD, &request);
  wait_gently(request);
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
  MPI_Request request;
  MPI_Ibcast(&verdict, 1, MPI_INT, 0, MPI_COMM_WORLD, &request);
  wait_gently(request);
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
    write_manifest(options.out, file, plan, false,
                   planned_writes(sweep_result_names(plan.file), 0, plan.samples(), options.keep));
  } catch (const kem::app::ToolError& e) {
    std::cerr << as_mpi_message(e.what()) << "\n";
    return e.status();
  }
  return 0;
}

// The messages between a rank and rank 0. A rank asks for a block of samples and sends
// the results of the block it ran with the same message: three numbers (whether it wants
// another block, the first sample and the count of the results that follow) and the
// results as result_codec lays them out. Rank 0 answers each wish with a block, two
// numbers (first, count), count 0 when none is left. A rank keeps one wish ahead of its
// work, so that its next block is there when it finishes the one it runs.
constexpr int kAskTag = 1;
constexpr int kBlockTag = 2;

void put_u64(std::vector<std::byte>& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xffu));
}

std::uint64_t get_u64(std::span<const std::byte> bytes, std::size_t at) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i)
    v |= static_cast<std::uint64_t>(std::to_integer<unsigned>(bytes[at + i])) << (8 * i);
  return v;
}

void send_gently(std::vector<std::byte>& bytes, int to, int tag) {
  MPI_Request request;
  MPI_Isend(bytes.data(), static_cast<int>(bytes.size()), MPI_BYTE, to, tag, MPI_COMM_WORLD,
            &request);
  wait_gently(request);
}

void ask(bool want, SampleRange ran, std::span<const SampleResult> results) {
  std::vector<std::byte> message;
  put_u64(message, want ? 1 : 0);
  put_u64(message, static_cast<std::uint64_t>(ran.first));
  put_u64(message, static_cast<std::uint64_t>(ran.count));
  for (std::byte b : encode_results(results)) message.push_back(b);
  send_gently(message, 0, kAskTag);
}

SampleRange next_block() {
  std::array<std::uint64_t, 2> block{};
  MPI_Request request;
  MPI_Irecv(block.data(), 2, MPI_UINT64_T, 0, kBlockTag, MPI_COMM_WORLD, &request);
  wait_gently(request);
  return {static_cast<int>(block[0]), static_cast<int>(block[1])};
}

// A rank other than 0: blocks asked for, run and sent back until rank 0 has none left.
void serve(const SweepPlan& plan, const std::vector<OutputDef>& outputs,
           const SweepOptions& options, const RunnerOptions& runner) {
  ask(true, {}, {});
  ask(true, {}, {});  // one ahead
  SampleRange block = next_block();
  if (block.count == 0) {
    next_block();  // the answer to the wish ahead
    ask(false, {}, {});
    return;
  }
  while (block.count > 0) {
    std::vector<int> indices(static_cast<std::size_t>(block.count));
    std::iota(indices.begin(), indices.end(), block.first);
    const std::vector<SampleResult> results =
        run_samples(plan, outputs, options.out, indices, runner);
    const SampleRange next = next_block();
    ask(next.count > 0, block, results);
    block = next;
  }
}

// Rank 0: hands out the blocks, runs some on threads of its own, and gathers every
// result; returns them in sample order.
std::vector<SampleResult> coordinate(const Job& job, const SweepPlan& plan,
                                     const std::vector<OutputDef>& outputs,
                                     const SweepOptions& options, const RunnerOptions& runner) {
  std::vector<SampleResult> all(static_cast<std::size_t>(plan.samples()));
  const int own = job.size == 1 ? runner.jobs : std::max(1, options.jobs);
  BlockQueue queue({0, plan.samples()}, (job.size - 1) * runner.jobs + own);
  std::atomic<int> done{0};
  ProgressBar bar(plan.samples(), runner.progress);
  std::jthread local(
      [&] { run_queue(plan, outputs, options.out, queue, all, own, runner.keep, done); });
  int finished = 0;
  auto pause = std::chrono::microseconds(20);
  while (finished < job.size - 1) {
    int waiting = 0;
    MPI_Status status;
    MPI_Iprobe(MPI_ANY_SOURCE, kAskTag, MPI_COMM_WORLD, &waiting, &status);
    if (waiting == 0) {
      bar.update(done.load());
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::microseconds(1000));
      continue;
    }
    pause = std::chrono::microseconds(20);
    int size = 0;
    MPI_Get_count(&status, MPI_BYTE, &size);
    std::vector<std::byte> message(static_cast<std::size_t>(size));
    MPI_Recv(message.data(), size, MPI_BYTE, status.MPI_SOURCE, kAskTag, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    if (message.size() < 24) throw std::runtime_error("a rank's message is too short");
    const bool want = get_u64(message, 0) != 0;
    const auto first = static_cast<std::size_t>(get_u64(message, 8));
    const auto count = static_cast<std::size_t>(get_u64(message, 16));
    if (first + count > all.size()) throw std::runtime_error("a rank's samples are out of range");
    std::vector<SampleResult> theirs =
        decode_results(std::span<const std::byte>(message).subspan(24), count);
    for (std::size_t k = 0; k < count; ++k) all[first + k] = std::move(theirs[k]);
    done.fetch_add(static_cast<int>(count));
    if (want) {
      const SampleRange block = queue.take();
      std::array<std::uint64_t, 2> answer{static_cast<std::uint64_t>(block.first),
                                          static_cast<std::uint64_t>(block.count)};
      MPI_Send(answer.data(), 2, MPI_UINT64_T, status.MPI_SOURCE, kBlockTag, MPI_COMM_WORLD);
    } else {
      ++finished;
    }
  }
  local.join();
  bar.update(done.load());
  bar.finish();
  return all;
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
  const std::vector<OutputDef> outputs = sweep_outputs(plan->file);
  RunnerOptions runner;
  runner.jobs = options.jobs > 0 ? options.jobs : 1;
  runner.progress = job.rank == 0 && options.progress;
  runner.keep = options.keep;
  if (job.rank != 0) {
    serve(*plan, outputs, options, runner);
    return 0;
  }
  const std::vector<SampleResult> all = coordinate(job, *plan, outputs, options, runner);
  SweepRun run = describe_results(*plan, options.out, all, 0, options.keep);
  try {
    run.files = write_sweep_results(*plan, outputs, all, options.out);
    write_manifest(options.out, file, *plan, true,
                   done_writes(sweep_result_names(plan->file), all, 0, options.keep));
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
  // Only the main thread of a rank calls MPI; the threads that run samples never do.
  int provided = 0;
  MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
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
  std::string keep = "none";
  app.add_option("--keep-samples", keep,
                 "samples that get a directory DIR/samples/NNNN (on the host of the rank that "
                 "ran them) as `kem run` writes it: none (default), failed or all")
      ->check(CLI::IsMember({"none", "failed", "all"}));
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
    options.keep = keep_samples_named(keep).value_or(KeepSamples::none);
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
  // The job's status is the worst rank's, once every rank is done (a rank that is waits
  // without taking the processor from those still running).
  barrier_gently();
  int worst = 0;
  MPI_Allreduce(&status, &worst, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
  MPI_Finalize();
  return worst;
}
