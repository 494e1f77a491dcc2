// Input read once and bounded: a deck on a named pipe runs (through the tool, which reads
// it for the climate supply and the run, and in-process); a deck or climate file larger
// than 64 MiB, and one that is /dev/zero, end as an input error with status 2 and a
// bounded peak resident size, which the test prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kem/kem.h"
#include "support/test_support.h"

extern char** environ;

namespace kem {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  long peak_kib = 0;  // peak resident size of the tool's process
  std::string err;
};

// `kem run DIR` as a child process, with its peak resident size from wait4.
ToolRun run_tool(const fs::path& dir, const fs::path& streams) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = (streams / "stdout").string();
  const std::string err = (streams / "stderr").string();
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string binary = KEM_BINARY;
  std::string run = "run";
  std::string where = dir.string();
  char* argv[] = {binary.data(), run.data(), where.data(), nullptr};
  pid_t pid = 0;
  ToolRun result;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ) != 0) return result;
  posix_spawn_file_actions_destroy(&actions);
  int raw = 0;
  rusage usage{};
  ::wait4(pid, &raw, 0, &usage);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.peak_kib = usage.ru_maxrss;
  result.err = test::read_file(streams / "stderr");
  return result;
}

// Writes `text` into the named pipe `path` once a reader opens it.
std::thread feed_pipe(const fs::path& path, std::string text) {
  return std::thread([path, text = std::move(text)] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
}

TEST(BoundedInput, DeckOnANamedPipeRunsThroughTheToolAndTheLibrary) {
  const fs::path expected = test::reference_case("small_site") / "expected";
  const std::string deck = test::read_file(test::reference_case("small_site") / "KEM.INP");
  for (const bool through_tool : {false, true}) {
    SCOPED_TRACE(through_tool ? "through the tool" : "in-process");
    const fs::path dir = test::make_run_directory(through_tool ? "pipe-tool" : "pipe-library");
    ASSERT_EQ(::mkfifo((dir / "KEM.INP").c_str(), 0644), 0);
    std::thread writer = feed_pipe(dir / "KEM.INP", deck);
    if (through_tool) {
      const ToolRun run = run_tool(dir, test::make_run_directory("pipe-tool-streams"));
      EXPECT_EQ(run.status, 0) << run.err;
    } else {
      const RunResult run = run_assessment(dir);
      EXPECT_EQ(run.outcome, Outcome::completed) << run.message;
    }
    // A writer still waiting for a reader (a run that never opened the pipe) is let go.
    const int unblock = ::open((dir / "KEM.INP").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (unblock >= 0) ::close(unblock);
    EXPECT_TRUE(test::read_file(dir / "KEM.OUT") == test::read_file(expected / "KEM.OUT"));
    EXPECT_TRUE(test::read_file(dir / "KEM.GRP") == test::read_file(expected / "KEM.GRP"));
  }
}

TEST(BoundedInput, InputLargerThanTheBoundIsAnInputErrorInBoundedMemory) {
  struct Row {
    int line;
    std::string name;
    std::string base;  // reference case
    std::string file;  // the input file made too large
    bool dev_zero;     // a link to /dev/zero, else a file of 64 MiB and one byte
  };
  const Row rows[] = {
      {__LINE__, "deck-over-the-bound", "small_site", "KEM.INP", false},
      {__LINE__, "deck-dev-zero", "small_site", "KEM.INP", true},
      {__LINE__, "climate-over-the-bound", "climate_model", "INFIL.INP", false},
      {__LINE__, "climate-dev-zero", "climate_model", "INFIL.INP", true},
  };
  constexpr long kBoundKib = 64 * 1024;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The address sanitizer's shadow and quarantine, the thread sanitizer's shadow.
  constexpr long kRoomKib = 8 * kBoundKib;
#else
  constexpr long kRoomKib = 3 * kBoundKib;
#endif
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.name << ")");
    const fs::path dir = test::make_run_directory("bounded-" + row.name);
    for (const auto& e : fs::directory_iterator(test::reference_case(row.base)))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    fs::remove(dir / row.file);
    if (row.dev_zero) {
      fs::create_symlink("/dev/zero", dir / row.file);
    } else {
      // A file of zero bytes, one byte over the bound.
      test::write_file(dir / row.file, "");
      fs::resize_file(dir / row.file, (std::uintmax_t{64} << 20) + 1);
    }
    const std::string message = row.file + ": larger than 64 MiB, the most an input file may hold";
    const RunResult result = run_assessment(dir);
    EXPECT_EQ(result.outcome, Outcome::input_error);
    EXPECT_EQ(result.message, message);

    const fs::path streams = test::make_run_directory("bounded-streams-" + row.name);
    const ToolRun tool = run_tool(dir, streams);
    EXPECT_EQ(tool.status, 2);
    EXPECT_EQ(tool.err, message + "\n");
    std::cout << "[ peak     ] " << row.name << ": kem run peak resident size " << tool.peak_kib
              << " KiB\n";
    // The bound, its copy in lines and the program: far from what the input would take.
    EXPECT_LT(tool.peak_kib, kRoomKib) << "peak resident size in KiB";
  }
}

}  // namespace
}  // namespace kem
