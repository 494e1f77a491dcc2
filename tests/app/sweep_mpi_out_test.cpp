// kem-sweep-mpi takes its --out as `kem sweep` does: a second sweep into a used --out is
// refused unless --force, which replaces what the earlier manifest lists; a directory
// whose lock another process holds, and an --out that is not a directory, are refused
// before any sample runs; and every rank ends with the same status. Skipped without the
// MPI build or mpirun.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/sweep_fixture.h"
#include "records/directory_lock.h"
#include "support/test_support.h"

namespace kem::sweep {
namespace {

namespace fs = std::filesystem;
using test::read_file;

struct MpiRun {
  int status = -1;  // the exit status of mpirun
  std::string log;  // its standard output and error
};

// `kem-sweep-mpi FILE --out OUT --keep-samples all [--force]` on three ranks.
MpiRun mpi_sweep(const fs::path& mpi, const fs::path& file, const fs::path& out, bool force) {
  // Open MPI refuses root unless told, and this machine may have fewer than 3 cores.
  const std::string root = ::geteuid() == 0 ? " --allow-run-as-root" : "";
  const fs::path log = out.parent_path() / "mpi.log";
  const std::string command = "mpirun" + root + " --oversubscribe -np 3 " + mpi.string() + " " +
                              file.string() + " --out " + out.string() + " --keep-samples all" +
                              (force ? " --force" : "") + " > " + log.string() + " 2>&1";
  const int wait_status = std::system(command.c_str());
  MpiRun run;
  if (wait_status != -1 && WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
  run.log = read_file(log);
  return run;
}

TEST(SweepMpiOut, RefusesAnOutTheThreadedSweepRefuses) {
  const fs::path mpi = fs::path(KEM_BINARY).parent_path() / "kem-sweep-mpi";
  if (!fs::exists(mpi)) GTEST_SKIP() << "built without KEM_BUILD_MPI: no " << mpi;
  if (std::system("command -v mpirun > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "mpirun is not on the PATH";

  enum class Before { earlier_sweep, locked, a_file };
  struct Row {
    int line;
    std::string name;
    Before before;
    bool force;
    int status;
    std::string err;  // part of the log, {pid} the test's process id
  };
  const std::string pid = std::to_string(::getpid());
  const Row rows[] = {
      {__LINE__, "used", Before::earlier_sweep, false, 2,
       "kem-sweep-mpi: {out} holds the files of an earlier sweep ({out}/sweep-manifest.json); "
       "--force replaces them"},
      {__LINE__, "forced", Before::earlier_sweep, true, 0, "3 of 3 samples completed on 3 ranks"},
      {__LINE__, "locked", Before::locked, false, 2,
       "kem-sweep-mpi: {out}: in use by another run (process " + pid + " holds {out}/.kem.lock)"},
      {__LINE__, "locked-forced", Before::locked, true, 2, "in use by another run"},
      {__LINE__, "a-file", Before::a_file, false, 2, "kem-sweep-mpi: --out {out}: not a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.name << ")");
    const fs::path dir = test::small_site_sweep_dir("sweep-mpi-out-" + row.name);
    const fs::path out = dir / "out";
    records::DirectoryLock lock;
    switch (row.before) {
      case Before::earlier_sweep: {
        const MpiRun first = mpi_sweep(mpi, dir / "sweep-8.toml", out, false);
        ASSERT_EQ(first.status, 0) << first.log;
        // The user's own files beside the sweep's and in a sample's directory.
        test::write_file(out / "notes.txt", "mine\n");
        test::write_file(out / "samples" / "0002" / "mine.txt", "mine too\n");
        break;
      }
      case Before::locked:
        fs::create_directories(out);
        ASSERT_EQ(lock.acquire(out), "");
        break;
      case Before::a_file:
        test::write_file(out, "not a directory\n");
        break;
    }
    const std::string summary =
        row.before == Before::earlier_sweep ? read_file(out / "summary.csv") : "";

    const MpiRun second = mpi_sweep(mpi, dir / "sweep-3.toml", out, row.force);
    lock.release();
    EXPECT_EQ(second.status, row.status) << second.log;
    std::string err = row.err;
    for (std::size_t at; (at = err.find("{out}")) != std::string::npos;)
      err.replace(at, 5, out.string());
    EXPECT_NE(second.log.find(err), std::string::npos) << second.log;

    if (row.before == Before::a_file) {
      EXPECT_EQ(read_file(out), "not a directory\n");
      continue;
    }
    if (row.before == Before::locked) {
      // Refused before any rank ran a sample or a manifest was written.
      EXPECT_FALSE(fs::exists(out / "samples")) << "a sample ran in a directory in use";
      EXPECT_FALSE(fs::exists(out / "sweep-manifest.json"));
      continue;
    }
    EXPECT_EQ(read_file(out / "notes.txt"), "mine\n");
    EXPECT_EQ(read_file(out / "samples" / "0002" / "mine.txt"), "mine too\n");
    const nlohmann::json manifest = nlohmann::json::parse(read_file(out / "sweep-manifest.json"));
    if (!row.force) {
      EXPECT_EQ(read_file(out / "summary.csv"), summary);
      EXPECT_TRUE(fs::exists(out / "samples" / "0008" / "KEM.GRP"));
      EXPECT_EQ(manifest["samples"], 8);
      continue;
    }
    // Samples 4 to 8 of the earlier sweep are gone; the three new ones are there, and the
    // manifest that says so is the complete one.
    for (int i = 4; i <= 8; ++i)
      EXPECT_FALSE(fs::exists(out / "samples" / ("000" + std::to_string(i)))) << i;
    EXPECT_TRUE(fs::exists(out / "samples" / "0003" / "KEM.GRP"));
    EXPECT_EQ(manifest["samples"], 3);
    EXPECT_EQ(manifest["complete"], true);
    EXPECT_FALSE(fs::exists(out / records::kLockFileName)) << "the lock file stays after the sweep";
  }
}

}  // namespace
}  // namespace kem::sweep
