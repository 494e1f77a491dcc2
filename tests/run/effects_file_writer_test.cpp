// KEM.EFFECTS.csv written as the run goes: whatever the number of report years and however
// they are handed over (each year, in bursts, all at the end), the file is effects_csv's
// text byte for byte with its digest; nothing stands at the name until the commit, and a
// writer given up leaves nothing behind.
#include "run/effects_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/sha256.h"
#include "support/test_support.h"

namespace kem {
namespace {

namespace fs = std::filesystem;

SlotTable three_nuclides() {
  SlotTable slots;
  slots.nuclide_count = 3;
  slots.slot_count = 3;
  slots.nuclide_name[1].assign("CO-60");
  slots.nuclide_name[2].assign("A,B");
  slots.nuclide_name[3].assign("CS-137");
  return slots;
}

// The effects of report year `year`: values that differ from year to year and slot to
// slot, some zeros among them.
EffectsState effects_of(int year) {
  EffectsState effects;
  for (std::size_t n = 1; n <= 3; ++n) {
    for (std::size_t e = 1; e <= kEffects; ++e) {
      for (std::size_t p = 1; p <= kPathways; ++p) {
        const auto k = static_cast<float>(year * 31 + static_cast<int>(n * 7 + e * 3 + p));
        effects.health_effect[n][e][p] = (year + static_cast<int>(p)) % 3 == 0 ? 0.0f : k / 7.0e9f;
      }
    }
  }
  return effects;
}

std::vector<fs::path> entries(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path().filename());
  return found;
}

TEST(EffectsFileWriter, WritesEffectsCsvsTextHoweverTheYearsAreHandedOver) {
  struct Row {
    int line;
    int years;  // report years of the run
    int every;  // years between hand-overs; 0: none until the commit
  };
  const Row rows[] = {
      {__LINE__, 1, 1},  {__LINE__, 15, 1},   {__LINE__, 16, 1},
      {__LINE__, 17, 1}, {__LINE__, 40, 1},   {__LINE__, 40, 7},
      {__LINE__, 40, 0}, {__LINE__, 1000, 1}, {__LINE__, 33, 16},
  };
  const SlotTable slots = three_nuclides();
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line);
    const fs::path dir = test::make_run_directory("effects-file-writer");
    const fs::path path = dir / "KEM.EFFECTS.csv";
    test::write_file(path, "an earlier run's file\n");
    EffectsByYear by_year;
    add_report_year_effects(1, slots, effects_of(1), by_year);
    EffectsFileWriter writer(path, slots, by_year);
    for (int y = 1; y <= row.years; ++y) {
      if (y > 1) add_report_year_effects(y, slots, effects_of(y), by_year);
      if (row.every > 0 && y % row.every == 0) writer.take_new_years(by_year);
    }
    EXPECT_EQ(test::read_file(path), "an earlier run's file\n") << "replaced before the commit";
    ASSERT_EQ(writer.commit(by_year), "");
    const std::string expected = effects_csv(slots, by_year);
    EXPECT_EQ(test::read_file(path), expected);
    EXPECT_EQ(writer.sha256(), records::sha256_hex(expected));
    EXPECT_EQ(entries(dir), std::vector<fs::path>{"KEM.EFFECTS.csv"});
  }
}

TEST(EffectsFileWriter, AWriterNotCommittedLeavesNothingBehind) {
  const SlotTable slots = three_nuclides();
  const fs::path dir = test::make_run_directory("effects-file-writer-dropped");
  EffectsByYear by_year;
  {
    add_report_year_effects(5, slots, effects_of(5), by_year);
    EffectsFileWriter writer(dir / "KEM.EFFECTS.csv", slots, by_year);
    for (int y = 6; y < 60; ++y) {
      add_report_year_effects(y, slots, effects_of(y), by_year);
      writer.take_new_years(by_year);
    }
  }
  EXPECT_TRUE(entries(dir).empty());
}

}  // namespace
}  // namespace kem
