// The echo of the sample deck (examples/small-site), line by line against values worked
// out by hand from the deck's cards, and the model values the reader leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "deck/deck_builder.h"
#include "support/test_support.h"

namespace kem::test {
namespace {

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

std::string sample_deck() {
  return read_file(std::filesystem::path(KEM_SOURCE_DIR) / "examples" / "small-site" / "KEM.INP");
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The echo record (after the deck copy) that starts like the expected one, without its
// trailing blanks.
std::string echo_line(const DeckRun& run, const std::string& expected, std::size_t key) {
  const int title = run.find("RADIONUCLIDE-CONTAMINATED SOIL SITES");
  if (title < 0) return "(no title block)";
  const std::string start = expected.substr(0, key);
  for (std::size_t i = static_cast<std::size_t>(title); i < run.report.size(); ++i)
    if (run.report[i].starts_with(start)) return trimmed(run.report[i]);
  return "(none)";
}

TEST(SampleEcho, RepresentativeLinesHoldTheValuesWorkedOutByHand) {
  auto run = read_deck(sample_deck(), "sample-echo");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  struct Row {
    int line;
    std::string expected;  // the whole record, trailing blanks removed
    std::size_t key;       // leading characters that find it
  };
  const std::string e9 = blanks(9);
  const Row rows[] = {
      // climate_option 2
      {__LINE__, e9 + "THE CONTAMINATED SITE IS LOCATED AT HUMID NORTH", 40},
      {__LINE__, e9 + "THE SIMULATION WILL RUN FOR   100 YEARS AND WILL INCLUDE  5 NUCLIDES", 30},
      // failure years 30 < 60, so the cap lines are written
      {__LINE__, e9 + "IN YEAR    30, 0.10 OF THE CAP WILL BE ASSUMED TO FAIL", 20},
      {__LINE__, e9 + "THIS WILL CONTINUE UNTIL 0.40 HAS FAILED IN YEAR    60", 20},
      // 100 x 1.0 and 100 x 0.0 in F4.0
      {__LINE__, e9 + "100.% OF DRINKING WATER FOR HUMANS WILL BE GOTTEN FROM WELL", 20},
      {__LINE__, e9 + "  0.% OF DRINKING WATER FOR HUMANS WILL BE GOTTEN FROM STREAM", 20},
      // 30 m x 40 m and 0.6 m + 1.2 m
      {__LINE__, e9 + "AREA OF CONTAMINATION IS" + blanks(23) + " 1.2000E+03 M^2", 20},
      {__LINE__, e9 + "CONTAMINATION EXTENDS TO A DEPTH OF" + blanks(12) + " 1.8000E+00 M", 20},
      {__LINE__, e9 + "TOP LAYER THICKNESS IS" + blanks(28) + "    0.60 M", 20},
      // 6.0 m/yr x 1 / 0.34 = 17.647 m/yr; 40 m / 2 = 20 m
      {__LINE__, e9 + "VERTICAL WATER VELOCITY IS" + blanks(28) + "    17.647 M/Y", 20},
      {__LINE__, e9 + "VERTICAL HYDRAULIC GRADIENT IS" + blanks(28) + "  1.00", 20},
      {__LINE__,
       e9 + "DISTANCE TO BOUNDARY WELL FROM CENTER OF WASTE IS" + blanks(9) + "   20.00 M", 30},
      {__LINE__, e9 + "DENSITY BELOW WASTE IS" + blanks(35) + "  1.680 G/CC", 20},
      // runoff_fraction_top 0.2 below 1 - 0.22; natural 0.18 below
      // 1 - (0.25 x 0.12 x 8.76 + 0.85) x 0.25 / 0.85 = 0.6727
      {__LINE__, e9 + "RUNOFF FRACTION FROM TOP LAYER IS     0.20000", 30},
      {__LINE__, e9 + "RUNOFF FRACTION FROM NATURAL SOIL IS  0.18000", 40},
      {__LINE__, e9 + "ACTIVE SOIL DEPTH IS" + blanks(15) + "    0.15 M", 20},
      // 1.55 g/cc x 0.15 m x 1000 = 232.5 kg/m^2
      {__LINE__, e9 + "SURFACE DENSITY FOR SOIL     232.50 KG/M**2", 20},
      {__LINE__, e9 + "FRACTION OF YEAR ANIMALS GRAZE ON PASTURE      0.45", 30},
      {__LINE__, e9 + "IRRIGATION RATE      0.120 L/(M**2-H)", 20},
      {__LINE__, e9 + "THE ONSITE RESIDENT POPULATION IS         4.", 30},
      // CS-137: 1.5E9 + 4.2E9 + 5.0E8 + 1.2E9 = 7.4E9 Bq; ln 2 / 30.08 yr
      {__LINE__, " CS-137      7.4000E+09   2.3043E-02   0.0000E+00", 10},
      // NI-63 only in the activated metals: 2.0E8 + 8.0E8
      {__LINE__, " NI-63       1.0000E+09   6.8493E-03   0.0000E+00", 10},
      // The inventory table, as read (before the split), two decimals
      {__LINE__,
       " CO-60        2.00E+08     5.00E+08     0.00E+00     0.00E+00     0.00E+00     1.50E+09",
       20},
      // leaching option 1: two release fractions
      {__LINE__, " SOLIDIFIED WASTE RELEASE FRACTION       :    5.00E-04", 20},
      {__LINE__, " ACTIVATED METALS WASTE RELEASE FRACTION :    1.00E-04", 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(echo_line(*run, row.expected, row.key), row.expected);
  }
  // The Kd rows follow their heading: the second row of the table is SR-90.
  const int kd = run->find("DISTRIBUTION COEFFICIENTS  ML/G");
  ASSERT_GE(kd, 0);
  EXPECT_EQ(trimmed(run->report[static_cast<std::size_t>(kd + 4)]),
            " SR-90        1.50E+01     1.20E+01     1.20E+01     5.00E+00");
}

TEST(SampleEcho, TheReaderLeavesTheValuesWorkedOutByHand) {
  auto run = read_deck(sample_deck(), "sample-values");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  const SlotTable& s = run->slots;
  // RA-226 in slot 4: radon slots 6 to 10 and the total slot 11.
  EXPECT_EQ(s.nuclide_count, 5);
  EXPECT_EQ(s.slot_count, 11);
  EXPECT_EQ(s.radon_parent_slot, (Array1<int, kRadonParents>{0, 4, 0, 0, 0, 0}));
  EXPECT_EQ(s.nuclide_name[11].view(), "RN-222  ");
  EXPECT_EQ(s.mass_number[5], 63.0f);
  // Case A (d = 0.15 m below h1 = 0.6 m): a quarter of each top inventory moves up.
  const Layers& l = run->layers;
  EXPECT_FLOAT_EQ(l.absorbing_inventory[kActive][3], 3.75e8f);
  EXPECT_FLOAT_EQ(l.absorbing_inventory[kTop][3], 1.125e9f);
  EXPECT_FLOAT_EQ(l.absorbing_inventory[kBottom][3], 4.2e9f);
  EXPECT_FLOAT_EQ(l.metal_inventory[kActive][5], 5.0e7f);
  EXPECT_FLOAT_EQ(l.geometry.top_layer_thickness, 0.45f);
  EXPECT_FLOAT_EQ(l.geometry.bottom_layer_thickness, 1.2f);
  EXPECT_FLOAT_EQ(l.geometry.total_layer_depth, 1.8f);
  // 1.55 g/cc x 0.15 m x 1200 m^2 x 1000 = 279000 kg
  EXPECT_FLOAT_EQ(run->values.active_layer_soil_mass, 279000.0f);
  // (0.65 x 0.4 + 0.15) / 0.15
  EXPECT_FLOAT_EQ(run->values.inhalation_occupancy_factor, 2.7333333f);
  // CS-137 fatal cancers over ground: 1.05E-7 / 1550 / 3.1536E7
  EXPECT_NEAR(s.risk_factor[3][1][4] / 2.14808e-18f, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(s.risk_factor[3][1][1], 6.5e-10f);
}

TEST(SampleEcho, RecordsAfterTheLastCardAreCopiedAndOtherwiseIgnored) {
  const std::string deck = sample_deck();
  auto plain = read_deck(deck, "sample-plain");
  auto extra = read_deck(deck + "CS-137       9.9E+09\nNOT A CARD 1.2.3\n", "sample-extra");
  ASSERT_EQ(extra->ending, DeckRun::Ending::read) << extra->message;
  EXPECT_GE(extra->find(" NOT A CARD 1.2.3"), 0);
  // The report differs only by the two copied records.
  ASSERT_EQ(extra->report.size(), plain->report.size() + 2);
  const int copied = extra->find(" CS-137       9.9E+09");
  ASSERT_GE(copied, 0);
  std::vector<std::string> without = extra->report;
  without.erase(without.begin() + copied, without.begin() + copied + 2);
  EXPECT_EQ(without, plain->report);
  EXPECT_EQ(extra->layers.total_inventory[3], plain->layers.total_inventory[3]);
}

}  // namespace
}  // namespace kem::test
