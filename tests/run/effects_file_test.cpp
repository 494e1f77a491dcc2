// KEM.EFFECTS.csv as the run writes it: every value reads back as the model's float to the
// bit, the nuclides and pathways in their order, names quoted only where CSV needs it.
#include "run/effects_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kem {
namespace {

// Builds two-nuclide slot tables, books one report year's effects with add_report_year_effects,
// formats them with effects_csv and takes the text apart again. The text has two lines ahead of
// the data, then one row for each nuclide and pathway with the nuclide outermost, so 2 x 4 = 8
// rows. One test reads the numbers back, the other looks at how the names are spelled. Nuclides,
// effects and pathways count from 1 in the model's arrays, while lines and fields count from 0.
SlotTable two_nuclides(std::string_view second) {
  SlotTable slots;
  slots.nuclide_count = 2;
  slots.slot_count = 2;
  slots.nuclide_name[1].assign("CO-60");
  slots.nuclide_name[2].assign(second);
  return slots;
}

// Splits at every comma with no regard for quotes, so it suits only rows whose names need no
// quoting. An empty line gives one empty field.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

TEST(EffectsFile, EveryValueReadsBackAsTheModelsFloat) {
  // Values that six or seven digits would not give back, the smallest and largest floats.
  const float values[] = {1.0f / 3.0f,  2.0f / 3.0f, 1.00000012f, 16777215.0f, FLT_MIN,
                          FLT_TRUE_MIN, FLT_MAX,     -0.0f,       1.35e-17f,   7.0e-4f};
  const SlotTable slots = two_nuclides("SR-90");
  EffectsState effects;
  EffectsByYear by_year;
  // Runs on across all cells and wraps after ten values, so neighbouring effects hold different
  // numbers and a swapped column shows.
  int k = 0;
  for (int n = 1; n <= 2; ++n) {
    for (int p = 1; p <= kPathways; ++p) {
      for (int e = 1; e <= kEffects; ++e) {
        effects.health_effect[static_cast<std::size_t>(n)][static_cast<std::size_t>(e)]
                             [static_cast<std::size_t>(p)] = values[k++ % 10];
      }
    }
  }
  add_report_year_effects(7, slots, effects, by_year);
  const std::vector<std::string> lines = test::lines_of(effects_csv(slots, by_year));
  ASSERT_EQ(lines.size(), 2u + 8u);
  EXPECT_TRUE(lines[0].starts_with("# "));
  for (std::size_t r = 2; r < lines.size(); ++r) {
    SCOPED_TRACE(lines[r]);
    const std::vector<std::string> f = fields_of(lines[r]);
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(f[0], "7");
    const auto i = static_cast<int>(r - 2);
    // Row i = 5, for example, is nuclide 5 / 4 + 1 = 2 and pathway 5 % 4 = 1, inhalation.
    EXPECT_EQ(f[1], std::to_string(i / 4 + 1));
    EXPECT_EQ(f[2], i / 4 == 0 ? "CO-60" : "SR-90");
    const char* pathway[] = {"ingestion", "inhalation", "air_immersion", "ground_surface"};
    EXPECT_EQ(f[3], pathway[i % 4]);
    // The pathway of the row in the model's internal order of health_effect.
    const int internal[] = {kIngestion, kInhalation, kAirImmersion, kGroundSurface};
    const int effect[] = {kFatalEffect, kIncidenceEffect, kGeneticEffect};
    for (int e = 0; e < 3; ++e) {
      const float expected =
          effects.health_effect[static_cast<std::size_t>(i / 4 + 1)][static_cast<std::size_t>(
              effect[e])][static_cast<std::size_t>(internal[i % 4])];
      // Parsed straight to float: going through double could round twice and miss the last bit.
      const float read = std::strtof(f[static_cast<std::size_t>(4 + e)].c_str(), nullptr);
      // -0.0f compares equal to 0.0f, so a lost minus sign would slip past the comparison below.
      EXPECT_EQ(std::signbit(read), std::signbit(expected)) << f[static_cast<std::size_t>(4 + e)];
      EXPECT_EQ(read, expected) << f[static_cast<std::size_t>(4 + e)];
      EXPECT_EQ(f[static_cast<std::size_t>(7 + e)], "0");  // no radon group
    }
  }
}

TEST(EffectsFile, NamesAreWrittenWithoutTheirBlanksAndQuotedWhereCsvNeedsIt) {
  struct Row {
    int line;
    std::string name;
    std::string written;
  };
  // Blanks are dropped at the end of a name only; the leading one of " X" stays.
  const Row rows[] = {
      {__LINE__, "SR-90   ", "SR-90"},
      {__LINE__, "A,B", "\"A,B\""},
      {__LINE__, "A\"B", "\"A\"\"B\""},
      {__LINE__, " X", " X"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line);
    const SlotTable slots = two_nuclides(row.name);
    EffectsByYear by_year;
    add_report_year_effects(1, slots, EffectsState{}, by_year);
    const std::vector<std::string> lines = test::lines_of(effects_csv(slots, by_year));
    ASSERT_EQ(lines.size(), 10u);
    // Index 6 is the second nuclide's first row: two leading lines, then four rows of CO-60. The
    // raw line is compared because fields_of would split "A,B".
    EXPECT_TRUE(lines[6].starts_with("1,2," + row.written + ",ingestion,0,0,0,0,0,0")) << lines[6];
  }
}

}  // namespace
}  // namespace kem
