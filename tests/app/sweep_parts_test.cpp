// A sweep split into parts and merged gives the files of one sweep over all samples; the
// blocks handed out to the ranks cover every sample once; a part names K of N.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/sweep_fixture.h"
#include "app/tool_run.h"
#include "support/test_support.h"
#include "sweep/block_queue.h"
#include "sweep/sweep.h"

namespace kem::sweep {
namespace {

namespace fs = std::filesystem;
using test::read_file;

// Every file of a sweep's --out, by name, but the lock.
std::vector<std::pair<std::string, std::string>> files_of(const fs::path& out) {
  std::vector<std::pair<std::string, std::string>> files;
  // Only the top level is read: subdirectories are neither entered nor listed, so the comparison
  // covers the files directly in the directory.
  for (const fs::directory_entry& e : fs::directory_iterator(out))
    if (e.is_regular_file() && e.path().filename() != ".kem.lock")
      files.emplace_back(e.path().filename().string(), read_file(e.path()));
  // A directory iterator gives entries in no set order, so sorting by name is what lets two
  // directories be compared position by position.
  std::sort(files.begin(), files.end());
  return files;
}

test::ToolRun kem(std::vector<std::string> args) {
  return test::run_tool(std::move(args));
}

TEST(SweepParts, MergedPartsWriteTheFilesOfOneSweep) {
  const fs::path dir = test::small_site_sweep_dir("sweep-parts");
  const std::string file = (dir / "sweep-8.toml").string();
  // This run on two threads is the reference for every row below, while the parts run with one job
  // each, so the comparison also spans different thread counts.
  ASSERT_EQ(kem({"sweep", file, "--jobs", "2", "--out", (dir / "whole").string()}).status, 0);
  const auto whole = files_of(dir / "whole");
  struct Row {
    int line;
    int parts;
    std::vector<int> order;  // the parts as given to merge
  };
  // The reference has 8 samples, so of 11 parts at least three are empty; such a part must still
  // exit with 0 and be accepted by the merge.
  const Row rows[] = {
      {__LINE__, 1, {1}},
      {__LINE__, 3, {1, 2, 3}},
      {__LINE__, 3, {3, 1, 2}},
      {__LINE__, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
      {__LINE__, 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},  // some parts without a sample
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    // The line number names the row's directory, so each row must keep a source line of its own or
    // two rows would write to the same place.
    const fs::path run = dir / ("parts-" + std::to_string(r.line));
    std::vector<std::string> merge = {"sweep", "merge", file};
    for (int k : r.order) {
      const std::string part = (run / ("part-" + std::to_string(k))).string();
      const test::ToolRun one =
          kem({"sweep", file, "--part", std::to_string(k) + "/" + std::to_string(r.parts), "--jobs",
               "1", "--out", part});
      ASSERT_EQ(one.status, 0) << one.err;
      merge.push_back(part);
    }
    merge.insert(merge.end(), {"--out", (run / "merged").string()});
    const test::ToolRun merged = kem(merge);
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.out.find("8 of 8 samples completed"), std::string::npos) << merged.out;
    const auto got = files_of(run / "merged");
    // Fatal on purpose: the loop below indexes both lists with one counter and would run past the
    // shorter one.
    ASSERT_EQ(got.size(), whole.size());
    for (std::size_t f = 0; f < got.size(); ++f) {
      EXPECT_EQ(got[f].first, whole[f].first);
      // Comparing inside EXPECT_TRUE keeps whole file contents out of the failure message, which
      // gives the file name instead.
      EXPECT_TRUE(got[f].second == whole[f].second) << got[f].first;
    }
  }
}

TEST(SweepParts, AMergeOfPartsThatDoNotMakeTheSweepIsRefused) {
  const fs::path dir = test::small_site_sweep_dir("sweep-parts-refused");
  const std::string file = (dir / "sweep-8.toml").string();
  const auto part = [&](const std::string& toml, int k, int n) {
    const std::string out = (dir / (fs::path(toml).stem().string() + "-" + std::to_string(k) +
                                    "of" + std::to_string(n)))
                                .string();
    // A fatal assertion cannot be used here, because it returns void and this lambda returns a
    // string.
    EXPECT_EQ(
        kem({"sweep", toml, "--part", std::to_string(k) + "/" + std::to_string(n), "--out", out})
            .status,
        0);
    return out;
  };
  const std::string one = part(file, 1, 2), two = part(file, 2, 2);
  // Numbered 2/2 so that it would complement part 1/2 by number; only the sweep file it came from
  // differs.
  const std::string other = part((dir / "sweep-3.toml").string(), 2, 2);
  const std::string third = part(file, 2, 3);
  struct Row {
    int line;
    std::vector<std::string> parts;
    std::string err;
  };
  // Messages count samples from 1. Of 8 samples, part 1/2 holds 1 to 4, part 2/2 holds 5 to 8 and
  // part 2/3 holds 3 to 5. So part 1/2 alone first lacks sample 5, and adding part 2/3 first
  // collides at sample 3.
  const Row rows[] = {
      {__LINE__, {one}, "sample 5 is in none of the parts given"},
      {__LINE__, {one, two, two}, "sample 5 is in " + two + " and in " + two},
      {__LINE__, {one, third, two}, "sample 3 is in " + one + " and in " + third},
      {__LINE__, {one, other}, "a part of another sweep file"},
      {__LINE__, {one, dir.string()}, "cannot be read"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    std::vector<std::string> args = {"sweep", "merge", file};
    args.insert(args.end(), r.parts.begin(), r.parts.end());
    args.insert(args.end(), {"--out", (dir / ("merged-" + std::to_string(r.line))).string()});
    const test::ToolRun merged = kem(args);
    EXPECT_EQ(merged.status, 2);
    EXPECT_NE(merged.err.find(r.err), std::string::npos) << merged.err;
    // A refused merge must not leave a summary behind that could pass for a result.
    EXPECT_FALSE(fs::exists(dir / ("merged-" + std::to_string(r.line)) / "summary.csv"));
  }
}

TEST(SweepParts, APartIsKOfN) {
  struct Row {
    int line;
    std::string text;
    bool valid;
    int samples;
    int first, count;
  };
  // The expected ranges fit first = floor((K - 1) * samples / N), each part ending where the next
  // begins: for 10 samples in 3 parts, 0, 3 and 6, with the last part taking 4. The final row
  // forms 99999 * 100000, which does not fit a 32-bit integer.
  const Row rows[] = {
      {__LINE__, "1/1", true, 10, 0, 10},  {__LINE__, "1/3", true, 10, 0, 3},
      {__LINE__, "2/3", true, 10, 3, 3},   {__LINE__, "3/3", true, 10, 6, 4},
      {__LINE__, "4/5", true, 2, 1, 0},    {__LINE__, "5/5", true, 2, 1, 1},
      {__LINE__, "3/2", false, 0, 0, 0},   {__LINE__, "0/2", false, 0, 0, 0},
      {__LINE__, "1/", false, 0, 0, 0},    {__LINE__, "2", false, 0, 0, 0},
      {__LINE__, "1/2/3", false, 0, 0, 0}, {__LINE__, " 1/2", false, 0, 0, 0},
      {__LINE__, "-1/2", false, 0, 0, 0},  {__LINE__, "100000/100000", true, 100000, 99999, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const std::optional<SweepPart> part = sweep_part_named(r.text);
    ASSERT_EQ(part.has_value(), r.valid);
    // Rejected texts stop here, so the zeros in their rows are never compared.
    if (!part) continue;
    const SampleRange range = part_range(*part, r.samples);
    EXPECT_EQ(range.first, r.first);
    EXPECT_EQ(range.count, r.count);
  }
}

TEST(SweepParts, BlocksCoverEverySampleOnceAndShrinkTowardsTheEnd) {
  struct Row {
    int line;
    SampleRange range;
    int workers;
  };
  // The rows include a range that starts at 5 and ends before 22, and one with more workers than
  // samples.
  const Row rows[] = {
      {__LINE__, {0, 1}, 1},       {__LINE__, {0, 1000}, 15}, {__LINE__, {5, 17}, 4},
      {__LINE__, {0, 100000}, 60}, {__LINE__, {0, 3}, 16},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    BlockQueue queue(r.range, r.workers);
    // Each block must start where the one before it ended, which with the end check after the loop
    // rules out both gaps and overlaps.
    int next = r.range.first;
    // Starting from the full count lets the first block have any size up to the whole range.
    int previous = r.range.count;
    for (SampleRange block = queue.take(); block.count > 0; block = queue.take()) {
      EXPECT_EQ(block.first, next);
      EXPECT_LE(block.count, previous);
      previous = block.count;
      next += block.count;
    }
    EXPECT_EQ(next, r.range.first + r.range.count);
    // An exhausted queue must keep answering with an empty block, since that is the signal that
    // ends the loop above.
    EXPECT_EQ(queue.take().count, 0);
    // The last blocks are single samples, so no worker is left with a long tail.
    EXPECT_EQ(previous, 1);
  }
}

}  // namespace
}  // namespace kem::sweep
