// Output faults of whole runs: a full disk, a file-size limit, a link or something else at
// an output name, a read-only directory, a directory in use by another run. Each row runs
// the model in-process and the command-line tool on the same directory: the outcome and
// its one message, what stays outside the run directory, and that a failed run's results
// file never ends with its closing record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "kem/kem.h"
#include "records/directory_lock.h"
#include "support/file_size_limit.h"
#include "support/test_support.h"

namespace kem {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEarlier = "earlier run\r\n";
constexpr std::string_view kOutside = "a file outside the run directory\n";

// A tmpfs of its own at `where` (a test as root may mount one); unmounted at the end.
class SmallFileSystem {
 public:
  SmallFileSystem(const fs::path& where, std::string_view size) : where_(where) {
    fs::create_directories(where);
    const std::string options = "size=" + std::string(size) + ",mode=0755";
    if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      why_ = std::strerror(errno);
    }
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  bool make_read_only() {
    return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path where_;
  bool mounted_ = false;
  std::string why_;
};

// Where a row's run takes place and what it may reach.
struct Scene {
  fs::path dir;      // the run directory
  fs::path outside;  // a directory beside it, which no run may touch
};

struct Row {
  int line;
  std::string name;
  std::function<void(const Scene&)> setup;  // after the deck is in place
  Outcome outcome;
  std::string message;              // "{dir}" stands for the run directory
  std::string small_fs;             // a tmpfs of this size holds the run directory; "" none
  bool read_only = false;           // the tmpfs is made read-only after the setup
  rlim_t file_size_limit = 0;       // RLIM_INFINITY when 0
  bool hold_lock = false;           // the test holds the directory's lock during the run
  bool earlier_files_kept = false;  // KEM.OUT and KEM.GRP of the setup stay as they were
};

std::string with_dir(std::string text, const fs::path& dir) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
    text.replace(at, 5, dir.string());
  for (std::size_t at; (at = text.find("{pid}")) != std::string::npos;)
    text.replace(at, 5, std::to_string(::getpid()));
  return text;
}

bool ends_with_closing_record(const std::string& results) {
  constexpr std::string_view kClosing = "\t 0.00000E+00\"\r\n";
  return results.size() >= kClosing.size() &&
         results.compare(results.size() - kClosing.size(), kClosing.size(), kClosing) == 0;
}

std::vector<Row> fault_rows() {
  const auto link = [](std::string name, std::string target) {
    return [=](const Scene& s) {
      fs::create_symlink(target.front() == '/' ? fs::path(target) : s.outside / target,
                         s.dir / name);
    };
  };
  const auto earlier = [](const Scene& s) {
    test::write_file(s.dir / "KEM.OUT", kEarlier);
    test::write_file(s.dir / "KEM.GRP", kEarlier);
  };
  const Outcome ok = Outcome::completed;
  const Outcome bad = Outcome::output_error;
  const std::string none;
  return {
      // Links at an output name are replaced by the run's own file, never followed.
      {__LINE__, "report-linked-to-dev-full", link("KEM.OUT", "/dev/full"), ok, "", none, false, 0,
       false, false},
      {__LINE__, "results-linked-to-the-deck",
       [](const Scene& s) { fs::create_symlink("KEM.INP", s.dir / "KEM.GRP"); }, ok, "", none,
       false, 0, false, false},
      {__LINE__, "report-linked-outside", link("KEM.OUT", "victim"), ok, "", none, false, 0, false,
       false},
      {__LINE__, "results-linked-outside", link("KEM.GRP", "victim"), ok, "", none, false, 0, false,
       false},
      {__LINE__, "report-dangling-link", link("KEM.OUT", "nothing-here"), ok, "", none, false, 0,
       false, false},
      {__LINE__, "results-dangling-link", link("KEM.GRP", "nothing-here"), ok, "", none, false, 0,
       false, false},
      {__LINE__, "results-a-fifo",
       [](const Scene& s) { ASSERT_EQ(::mkfifo((s.dir / "KEM.GRP").c_str(), 0644), 0); }, ok, "",
       none, false, 0, false, false},
      // Names the run cannot take.
      {__LINE__, "report-a-directory",
       [](const Scene& s) { fs::create_directory(s.dir / "KEM.OUT"); }, bad,
       "{dir}/KEM.OUT: cannot create: Is a directory", none, false, 0, false, false},
      {__LINE__, "lock-file-a-link", link(".kem.lock", "victim"), bad,
       "{dir}/.kem.lock: a link; the lock file must be a file of its own", none, false, 0, false,
       false},
      // A full disk and a file-size limit: the report, then the results file, fails.
      {__LINE__, "disk-full-at-the-report", earlier, bad,
       "{dir}/KEM.OUT: cannot write: No space left on device", "32k", false, 0, false, false},
      {__LINE__, "disk-full-at-the-results", earlier, bad,
       "{dir}/KEM.GRP: cannot write: No space left on device", "52k", false, 0, false, false},
      {__LINE__, "file-size-limit", earlier, bad, "{dir}/KEM.OUT: cannot write: File too large",
       none, false, 16384, false, false},
      // A read-only directory keeps the files of an earlier run.
      {__LINE__, "read-only-directory", earlier, bad,
       "{dir}/KEM.OUT: cannot create: Read-only file system", "1m", true, 0, false, true},
      // A second run in a directory in use is refused before it touches a file.
      {__LINE__, "directory-in-use", earlier, bad,
       "{dir}: in use by another run (process {pid} holds {dir}/.kem.lock)", none, false, 0, true,
       true},
  };
}

// Runs the tool on `dir` under the row's limits; exit status, stdout and stderr.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

ToolRun run_tool(const Row& row, const fs::path& dir, const fs::path& streams) {
  std::string limit;
  if (row.file_size_limit > 0)  // ulimit -f counts blocks of 512 bytes in sh
    limit = "trap '' XFSZ; ulimit -f " + std::to_string(row.file_size_limit / 512) + "; ";
  const std::string inner = limit + "exec '" + std::string(KEM_BINARY) + "' run '" + dir.string() +
                            "' >'" + (streams / "stdout").string() + "' 2>'" +
                            (streams / "stderr").string() + "'";
  const std::string command = "sh -c \"" + inner + "\"";
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = test::read_file(streams / "stdout");
  run.err = test::read_file(streams / "stderr");
  return run;
}

TEST(OutputFaults, EachFaultHasItsOutcomeAndNothingOutsideIsTouched) {
  const fs::path expected = test::reference_case("small_site") / "expected";
  const std::string deck = test::read_file(test::reference_case("small_site") / "KEM.INP");
  std::string skipped;  // rows that need a small file system this machine cannot mount
  for (const Row& row : fault_rows()) {
    for (const bool through_tool : {false, true}) {
      SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.name << ")"
                                      << (through_tool ? " through the tool" : " in-process"));
      const fs::path base = test::make_run_directory("output-fault-" + row.name +
                                                     (through_tool ? "-tool" : "-library"));
      std::optional<SmallFileSystem> small;
      Scene scene{base / "run", base / "outside"};
      if (!row.small_fs.empty()) {
        small.emplace(base / "fs", row.small_fs);
        if (!small->mounted()) {
          skipped += " " + row.name + " (" + small->why() + ")";
          continue;
        }
        scene.dir = base / "fs" / "run";
      }
      fs::create_directories(scene.dir);
      fs::create_directories(scene.outside);
      test::write_file(scene.outside / "victim", kOutside);
      test::write_file(scene.dir / "KEM.INP", deck);
      row.setup(scene);
      if (row.read_only) {
        ASSERT_TRUE(small->make_read_only()) << std::strerror(errno);
      }
      records::DirectoryLock lock;
      if (row.hold_lock) {
        ASSERT_EQ(lock.acquire(scene.dir), "");
      }

      if (through_tool) {
        const fs::path streams = base / "streams";
        fs::create_directories(streams);
        const ToolRun tool = run_tool(row, scene.dir, streams);
        EXPECT_EQ(tool.status, row.outcome == Outcome::completed ? 0 : 2) << tool.err;
        if (row.outcome != Outcome::completed) {
          EXPECT_EQ(tool.err, with_dir(row.message, scene.dir) + "\n");
          EXPECT_EQ(tool.out, "") << "no success line after an output error";
        }
      } else {
        const RunResult result = test::run_with_file_size_limit(scene.dir, row.file_size_limit);
        EXPECT_EQ(result.outcome, row.outcome) << result.message;
        if (row.outcome != Outcome::completed) {
          EXPECT_EQ(result.message, with_dir(row.message, scene.dir));
        }
      }
      lock.release();

      // Nothing outside the run directory is written, created or removed.
      EXPECT_EQ(test::read_file(scene.outside / "victim"), kOutside);
      EXPECT_FALSE(fs::exists(fs::symlink_status(scene.outside / "nothing-here")));
      EXPECT_EQ(test::read_file(scene.dir / "KEM.INP"), deck) << "the deck was written over";
      const fs::file_status report = fs::symlink_status(scene.dir / "KEM.OUT");
      const fs::file_status results = fs::symlink_status(scene.dir / "KEM.GRP");
      if (row.outcome == Outcome::completed) {
        ASSERT_EQ(report.type(), fs::file_type::regular);
        ASSERT_EQ(results.type(), fs::file_type::regular);
        EXPECT_TRUE(test::read_file(scene.dir / "KEM.OUT") ==
                    test::read_file(expected / "KEM.OUT"));
        EXPECT_TRUE(test::read_file(scene.dir / "KEM.GRP") ==
                    test::read_file(expected / "KEM.GRP"));
      } else if (row.earlier_files_kept) {
        EXPECT_EQ(test::read_file(scene.dir / "KEM.OUT"), kEarlier);
        EXPECT_EQ(test::read_file(scene.dir / "KEM.GRP"), kEarlier);
      } else if (results.type() == fs::file_type::regular) {
        EXPECT_FALSE(ends_with_closing_record(test::read_file(scene.dir / "KEM.GRP")))
            << "the results file of a failed run ends as a complete one";
      }
      EXPECT_FALSE(row.hold_lock && fs::exists(scene.dir / records::kLockFileName) &&
                   test::read_file(scene.dir / records::kLockFileName).empty());
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "cannot mount a small file system for the rows" << skipped;
}

// Two runs started at once in one directory: exactly one is refused, naming the directory,
// and the other writes the files of its deck.
TEST(OutputFaults, TwoRunsAtOnceInOneDirectory) {
  const fs::path dir = test::prepare_reference_case("small_site");
  const fs::path expected = test::reference_case("small_site") / "expected";
  records::DirectoryLock first;
  ASSERT_EQ(first.acquire(dir), "");
  const RunResult refused = run_assessment(dir);
  EXPECT_EQ(refused.outcome, Outcome::output_error);
  EXPECT_EQ(refused.message, dir.string() + ": in use by another run (process " +
                                 std::to_string(::getpid()) + " holds " +
                                 (dir / ".kem.lock").string() + ")");
  EXPECT_FALSE(fs::exists(dir / "KEM.OUT")) << "the refused run touched the outputs";
  first.release();
  const RunResult after = run_assessment(dir);
  EXPECT_EQ(after.outcome, Outcome::completed) << after.message;
  EXPECT_TRUE(test::read_file(dir / "KEM.OUT") == test::read_file(expected / "KEM.OUT"));
  EXPECT_FALSE(fs::exists(dir / ".kem.lock")) << "the lock file stays after the run";
}

}  // namespace
}  // namespace kem
