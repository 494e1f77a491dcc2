// The digest an output unit forms as its buffers go out is that of the file it leaves,
// also when the file spans many buffers, when a write failed and the file was cut back,
// and when another file stood at the name before; that earlier file is removed from the
// name, never changed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "records/errors.h"
#include "records/output_unit.h"
#include "support/test_support.h"

namespace kem::records {
namespace {

namespace fs = std::filesystem;

const Format kRow("(1X,A8,1X,9(2X,1P,E11.4))");
const Format kTabbed("(1P,12(A1,E12.5))");

// `count` records of the report's and the results file's kinds, in turn.
void write_records(OutputUnit& unit, int count) {
  for (int i = 0; i < count; ++i) {
    const double v = (i % 7 == 0 ? -1.0 : 1.0) * (1.0 + i) * 1.0e-3;
    if (i % 2 == 0) {
      unit.write(kRow, {"CS-137", v, 2 * v, 3 * v, 0.0, v / 7, v * 1e9, -v, v, v});
    } else {
      unit.write(kTabbed, {"\t", v, "\t", -v, "\t", v * 3, "\t", 0.0, "\t", v, "\t", v,
                           "\t", v, "\t", v,  "\t", v,     "\t", v,   "\t", v, "\t", v});
    }
  }
}

// A file-size limit for the life of the object, SIGXFSZ ignored so a write fails instead.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    rlimit limited = before_;
    limited.rlim_cur = limit;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old_);
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::sigaction(SIGXFSZ, &old_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  struct sigaction old_ {};
};

TEST(OutputDigest, IsTheDigestOfTheFileLeft) {
  struct Row {
    int line;
    std::string name;
    int records;
    std::string earlier;  // bytes of a file at the name before the open; "" none
    rlim_t size_limit;    // a limit on the file's size; 0 none
    bool fails;           // the close or a write is an OutputError
  };
  const std::string big_earlier(3 << 20, 'x');  // more than the unit's buffer many times
  const Row rows[] = {
      {__LINE__, "nothing written", 0, "", 0, false},
      {__LINE__, "one buffer", 40, "", 0, false},
      {__LINE__, "many buffers", 30000, "", 0, false},
      {__LINE__, "many buffers over a large earlier file", 30000, big_earlier, 0, false},
      {__LINE__, "a short earlier file", 40, "earlier run\r\n", 0, false},
      {__LINE__, "cut back after a failed write", 30000, "", 200000, true},
      {__LINE__, "the one buffer fails at the close", 40, "", 1000, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << row.name);
    const fs::path dir = test::make_run_directory("output-digest");
    const fs::path path = dir / "KEM.OUT";
    const fs::path second_name = dir / "earlier";
    if (!row.earlier.empty()) {
      test::write_file(path, row.earlier);
      fs::create_hard_link(path, second_name);
    }
    bool failed = false;
    {
      OutputUnit unit;
      const FileSizeLimit limit(row.size_limit > 0 ? row.size_limit : RLIM_INFINITY);
      try {
        unit.open(path, "KEM.OUT");
        write_records(unit, row.records);
        unit.close();
      } catch (const OutputError& e) {
        failed = true;
        EXPECT_TRUE(std::string(e.what()).starts_with(path.string() + ": cannot write: "))
            << e.what();
      }
      EXPECT_EQ(failed, row.fails);
      const std::string file = test::read_file(path);
      if (row.size_limit > 0) {
        EXPECT_LE(file.size(), row.size_limit);
      }
      if (row.fails) {
        // Cut back to the whole buffers that went out before the one that failed (a
        // failure behind the run is raised later, and nothing after it reaches the file).
        EXPECT_TRUE(file.empty() || file.ends_with("\r\n")) << file.size() << " bytes";
      }
      if (!row.fails) {
        EXPECT_GE(file.size(), static_cast<std::size_t>(row.records) * 60u);
      }
      EXPECT_EQ(unit.sha256(), test::sha256sum(path));
    }
    if (!row.earlier.empty()) {
      // The earlier file was taken off the name, not written into or cut.
      EXPECT_EQ(test::read_file(second_name), row.earlier);
    }
  }
}

TEST(OutputDigest, OfAnEmptyFileAndOfAUnitNeverOpened) {
  const fs::path dir = test::make_run_directory("output-digest-empty");
  OutputUnit opened;
  opened.open(dir / "KEM.GRP", "KEM.GRP");
  opened.close();
  EXPECT_EQ(opened.sha256(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  OutputUnit never;
  never.write(kRow, {"H-3", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0});
  EXPECT_EQ(never.sha256(), "");
}

// A disk that holds one report at a time: the file that stood at the name is freed beside
// the new one's writing, and a write that finds the disk full waits for it and goes on.
TEST(OutputDigest, AFullDiskWaitsForTheEarlierFileToBeFreed) {
  const fs::path dir = test::make_run_directory("output-digest-small-disk");
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0)
    GTEST_SKIP() << "cannot mount a small file system: " << std::strerror(errno);
  const fs::path path = dir / "KEM.OUT";
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    OutputUnit unit;
    try {
      unit.open(path, "KEM.OUT");
      write_records(unit, 6000);  // about 700 kB, more than half the disk
      unit.close();
    } catch (const OutputError& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(unit.sha256(), test::sha256sum(path));
  }
  ::umount2(dir.c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace kem::records
