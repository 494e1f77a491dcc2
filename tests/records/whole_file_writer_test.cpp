// A file written piece by piece through WholeFileWriter: the file holds the pieces in
// order whatever their sizes against the buffer, its digest is the file's, nothing stands
// at the name until commit(), and a file that cannot be written leaves nothing behind and
// names the file and the reason.
#include "records/whole_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kem::records {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> entries(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path().filename());
  return found;
}

TEST(WholeFileWriter, PiecesOfEverySizeMakeTheFileAndItsDigest) {
  struct Case {
    int line;
    std::vector<std::size_t> sizes;  // of the pieces, in bytes
  };
  const Case cases[] = {
      {__LINE__, {}},
      {__LINE__, {1}},
      {__LINE__, {100, 0, 7}},
      {__LINE__, {65535, 1, 1}},     // the buffer filled to the byte, then past it
      {__LINE__, {70000}},           // one piece larger than the buffer
      {__LINE__, {10, 200000, 10}},  // a large piece between small ones
      {__LINE__, std::vector<std::size_t>(300, 3000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const fs::path dir = test::make_run_directory("whole-file-writer");
    const fs::path path = dir / "KEM.EFFECTS.csv";
    std::string expected;
    {
      WholeFileWriter writer(path);
      char fill = 'a';
      for (std::size_t size : c.sizes) {
        const std::string piece(size, fill);
        fill = fill == 'z' ? 'a' : static_cast<char>(fill + 1);
        writer.append(piece);
        expected += piece;
      }
      EXPECT_FALSE(fs::exists(path)) << "in place before commit";
      ASSERT_EQ(writer.commit(), "");
      EXPECT_EQ(writer.sha256(), test::sha256sum(path));
    }
    EXPECT_EQ(test::read_file(path), expected);
    EXPECT_EQ(entries(dir), std::vector<fs::path>{"KEM.EFFECTS.csv"}) << "a temporary file left";
  }
}

TEST(WholeFileWriter, ReplacesAFileOrALinkAtTheNameWithoutWritingThroughIt) {
  const fs::path dir = test::make_run_directory("whole-file-writer-link");
  const fs::path elsewhere = dir / "elsewhere.txt";
  test::write_file(elsewhere, "keep me");
  fs::create_symlink(elsewhere, dir / "out.csv");
  WholeFileWriter writer(dir / "out.csv");
  writer.append("new text");
  ASSERT_EQ(writer.commit(), "");
  EXPECT_FALSE(fs::is_symlink(dir / "out.csv"));
  EXPECT_EQ(test::read_file(dir / "out.csv"), "new text");
  EXPECT_EQ(test::read_file(elsewhere), "keep me");
}

TEST(WholeFileWriter, AFileThatCannotBeWrittenLeavesNothingAndSaysWhy) {
  const fs::path dir = test::make_run_directory("whole-file-writer-fail");
  // No such directory: the temporary file cannot be made.
  {
    WholeFileWriter writer(dir / "missing" / "out.csv");
    writer.append(std::string(100000, 'x'));
    const std::string error = writer.commit();
    EXPECT_NE(error.find((dir / "missing" / "out.csv").string() + ": cannot write: "),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  }
  // A directory at the name: refused at the rename; the temporary file is gone.
  fs::create_directory(dir / "taken.csv");
  {
    WholeFileWriter writer(dir / "taken.csv");
    writer.append("text");
    EXPECT_NE(writer.commit().find("taken.csv: cannot write: "), std::string::npos);
  }
  // A writer dropped without commit leaves no file.
  {
    WholeFileWriter writer(dir / "dropped.csv");
    writer.append(std::string(200000, 'y'));
  }
  std::vector<fs::path> left = entries(dir);
  EXPECT_EQ(left, std::vector<fs::path>{"taken.csv"});
}

}  // namespace
}  // namespace kem::records
