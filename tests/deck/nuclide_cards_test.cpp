// The nuclide cards: risk fields under 1P, the radon group, the split into the active
// layer, mass numbers and the nuclide tables.
#include <gtest/gtest.h>

#include <string>

#include "deck/deck_builder.h"
#include "deck/mass_numbers.h"

namespace kem::test {
namespace {

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

TEST(RiskCards, FieldsAreReadUnderOnePAndGroundSurfaceIsConverted) {
  struct Row {
    int line;
    const char* field;
    float expected;
  };
  const Row rows[] = {
      {__LINE__, "2.5", 0.25f},     // no exponent: divided by 10
      {__LINE__, "2.5E+00", 2.5f},  // exponent: read as written
      {__LINE__, "0.00000116", 1.16e-7f},
      {__LINE__, "1.16E-06", 1.16e-6f},
      {__LINE__, "25000", 0.25f},  // no point: four decimals, then the scale
      {__LINE__, "", 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TestNuclide nuclide = TestNuclide::plain("SR-90");
    nuclide.risk[1][0] = row.field;   // cancer incidence, ingestion
    nuclide.risk[0][3] = row.field;   // fatal cancer, ground surface
    nuclide.exposure[1] = row.field;  // deep exposure coefficient
    // Below every deep coefficient of the rows, as a positive deep one needs.
    nuclide.exposure[0] = "1.0000E-08";
    DeckBuilder builder;
    builder.add(nuclide).set("soil_bulk_density", "1.6");
    auto run = read_deck(builder.text(), "risk-fields");
    ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
    EXPECT_FLOAT_EQ(run->slots.risk_factor[1][2][1], row.expected);
    EXPECT_FLOAT_EQ(run->slots.deep_exposure_coefficient[1], row.expected);
    // Per Bq/kg into per Bq/m^2 and second: divided by 1.6 x 1000, then by 3.1536E7.
    const float by_density = row.expected / 1600.0f;
    EXPECT_FLOAT_EQ(run->slots.risk_factor[1][1][4], by_density / 3.1536e7f);
    EXPECT_FLOAT_EQ(run->slots.shallow_exposure_coefficient[1], 1.0e-8f);
  }
}

TEST(RadonGroup, TwoParentsGiveFiveRadonSlotsAndATotalSlot) {
  DeckBuilder builder;
  builder.add(TestNuclide::plain("U-238")).add(TestNuclide::plain("TH-230"));
  auto run = read_deck(builder.text(), "radon-two-parents");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  const SlotTable& s = run->slots;
  EXPECT_TRUE(s.radon_group);
  EXPECT_EQ(s.slot_count, 8);
  EXPECT_EQ(s.last_transport_slot(), 7);
  EXPECT_EQ(s.radon_total_slot(), 8);
  EXPECT_EQ(s.radon_parent_slot, (Array1<int, kRadonParents>{0, 0, 2, 0, 0, 1}));
  EXPECT_EQ(s.nuclide_name[1].view(), "U-238   ");
  EXPECT_EQ(s.nuclide_name[2].view(), "TH-230  ");
  EXPECT_EQ(s.mass_number[1], 238.0f);
  EXPECT_EQ(s.mass_number[2], 230.0f);
  for (int n = 3; n <= 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(s.nuclide_name[n].view(), "RN-222  ");
    EXPECT_EQ(s.decay_constant[n], 66.5786f);
    EXPECT_EQ(s.mass_number[n], 222.0f);
    EXPECT_EQ(run->layers.total_inventory[n], 0.0f);
    EXPECT_EQ(s.kd[n][2], 0.0f);
    for (int p = 1; p <= kPathways; ++p) {
      EXPECT_EQ(s.risk_factor[n][1][p], p == 2 ? 1.16e-6f : 0.0f);
      EXPECT_EQ(s.risk_factor[n][2][p], p == 2 ? 1.16e-5f : 0.0f);
      EXPECT_EQ(s.risk_factor[n][3][p], 0.0f);
    }
  }
  EXPECT_EQ(s.nuclide_name[9].view(), "        ");
  // The tables list the nuclide slots only.
  EXPECT_LT(run->find(" RN-222  "), 0);
}

TEST(RadonGroup, RiskCardsAreReadForTheNuclidesOnly) {
  // N = 3 with RA-226 in slot 2: the risk loop runs over 9 slots but reads 12 cards, so
  // the record after the last card is never read (it is not a risk card).
  TestNuclide third = TestNuclide::plain("CS-137");
  third.exposure = {"7.0000E-01", "8.0000E-01"};
  third.risk[2] = {"1.0000E-01", "2.0000E-01", "3.0000E-01", "4.0000E-01"};
  DeckBuilder builder;
  builder.add(TestNuclide::plain("PB-210"))
      .add(TestNuclide::plain("RA-226"))
      .add(third)
      .append_line("EXTRA RECORD: NOT A CARD 1.2.3");
  auto run = read_deck(builder.text(), "radon-slot-two");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  const SlotTable& s = run->slots;
  EXPECT_EQ(s.slot_count, 9);
  EXPECT_EQ(s.radon_parent_slot, (Array1<int, kRadonParents>{0, 2, 0, 0, 0, 0}));
  for (int n = 4; n <= 9; ++n) EXPECT_EQ(s.nuclide_name[n].view(), "RN-222  ") << n;
  EXPECT_FLOAT_EQ(s.shallow_exposure_coefficient[3], 0.7f);
  EXPECT_FLOAT_EQ(s.deep_exposure_coefficient[3], 0.8f);
  EXPECT_FLOAT_EQ(s.risk_factor[3][3][1], 0.1f);
  EXPECT_FLOAT_EQ(s.risk_factor[3][3][3], 0.3f);
  // The extra record is in the copy.
  EXPECT_GE(run->find(" EXTRA RECORD: NOT A CARD 1.2.3"), 0);
}

TEST(RadonGroup, OnlyExactEightCharacterNamesAreParents) {
  struct Row {
    int line;
    const char* name;
    int parent;
  };
  const Row rows[] = {
      {__LINE__, "RA-226", 1},  {__LINE__, "TH-230", 2}, {__LINE__, "U-234", 3},
      {__LINE__, "PU-238", 4},  {__LINE__, "U-238", 5},  {__LINE__, "u-238", 0},
      {__LINE__, "RA-2260", 0}, {__LINE__, " U-238", 0}, {__LINE__, "RA-228", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckBuilder builder;
    builder.add(TestNuclide::plain("CO-60")).add(TestNuclide::plain(row.name));
    auto run = read_deck(builder.text(), "radon-names");
    ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
    EXPECT_EQ(run->slots.radon_group, row.parent != 0);
    EXPECT_EQ(run->slots.slot_count, row.parent != 0 ? 8 : 2);
    for (int k = 1; k <= kRadonParents; ++k)
      EXPECT_EQ(run->slots.radon_parent_slot[k], k == row.parent ? 2 : 0) << k;
  }
}

TEST(RadonGroup, TheLaterSlotOfARepeatedParentCounts) {
  DeckBuilder builder;
  builder.add(TestNuclide::plain("U-238"))
      .add(TestNuclide::plain("CO-60"))
      .add(TestNuclide::plain("U-238"));
  auto run = read_deck(builder.text(), "radon-repeated");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  EXPECT_EQ(run->slots.radon_parent_slot[5], 3);
  EXPECT_EQ(run->slots.slot_count, 9);
}

TEST(ActiveLayerSplit, ThreeCasesMoveTheirShareOfEveryWasteForm) {
  struct Row {
    int line;
    const char* top_thickness;                   // h1
    const char* bottom_thickness;                // h2
    const char* active_depth;                    // d
    float active, top, bottom;                   // absorbing inventories after the split, Bq
    float top_layer, bottom_layer, total_depth;  // m
  };
  // Absorbing 1.0E+08 Bq in the top layer and 2.0E+08 Bq in the bottom layer.
  const Row rows[] = {
      // Case A: half of the top layer is active.
      {__LINE__, "1.0", "2.0", "0.5", 0.5e8f, 0.5e8f, 2.0e8f, 0.5f, 2.0f, 3.0f},
      // Case B: the whole top layer and 0.4 / 2.0 = 20 % of the bottom layer.
      {__LINE__, "0.2", "2.0", "0.6", 1.4e8f, 0.0f, 1.6e8f, 0.0f, 1.6f, 2.2f},
      // Case C: the active layer is deeper than the waste.
      {__LINE__, "0.2", "0.3", "0.8", 3.0e8f, 0.0f, 0.0f, 0.0f, 0.0f, 0.8f},
      // Case A at its edge: the active layer is exactly the top layer.
      {__LINE__, "0.5", "1.0", "0.5", 1.0e8f, 0.0f, 2.0e8f, 0.0f, 1.0f, 1.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TestNuclide nuclide = TestNuclide::plain("CS-137");
    // Solidified and metal carry the same amounts as the absorbing form, scaled.
    nuclide.inventory = {"1.0E+08", "2.0E+08", "1.0E+06", "2.0E+06", "1.0E+04", "2.0E+04"};
    DeckBuilder builder;
    builder.add(nuclide)
        .add(nuclide)
        .set("input_top_layer_thickness", row.top_thickness)
        .set("input_bottom_layer_thickness", row.bottom_thickness)
        .set("active_soil_depth", row.active_depth);
    auto run = read_deck(builder.text(), "split");
    ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
    const Layers& l = run->layers;
    for (int n = 1; n <= 2; ++n) {
      SCOPED_TRACE(n);
      EXPECT_FLOAT_EQ(l.absorbing_inventory[kActive][n], row.active);
      EXPECT_FLOAT_EQ(l.absorbing_inventory[kTop][n], row.top);
      EXPECT_FLOAT_EQ(l.absorbing_inventory[kBottom][n], row.bottom);
      EXPECT_FLOAT_EQ(l.solidified_inventory[kActive][n], row.active / 100.0f);
      EXPECT_FLOAT_EQ(l.solidified_inventory[kBottom][n], row.bottom / 100.0f);
      EXPECT_FLOAT_EQ(l.metal_inventory[kActive][n], row.active / 1.0e4f);
      EXPECT_FLOAT_EQ(l.metal_inventory[kTop][n], row.top / 1.0e4f);
      EXPECT_EQ(l.dissolved_inventory[kActive][n], 0.0f);
      for (int layer = 1; layer <= kLayers; ++layer)
        EXPECT_EQ(l.initial_absorbing_inventory[layer][n], l.absorbing_inventory[layer][n]);
      EXPECT_FLOAT_EQ(l.total_inventory[n], 3.0303e8f);
    }
    EXPECT_FLOAT_EQ(l.geometry.top_layer_thickness, row.top_layer);
    EXPECT_FLOAT_EQ(l.geometry.bottom_layer_thickness, row.bottom_layer);
    EXPECT_FLOAT_EQ(l.geometry.total_layer_depth, row.total_depth);
    // The inventory table shows the inventories as read, before the split.
    const int table = run->find("WASTE STREAM INVENTORIES  (Bq)");
    ASSERT_GE(table, 0);
    EXPECT_EQ(run->report[static_cast<std::size_t>(table) + 4],
              " CS-137       1.00E+08     2.00E+08     1.00E+06     2.00E+06     1.00E+04     "
              "2.00E+04");
  }
}

TEST(MassNumbers, DigitsAfterTheDashOfCardB1) {
  struct Row {
    int line;
    const char* name;
    int mass;
  };
  const Row rows[] = {
      {__LINE__, "H-3     ", 3},
      {__LINE__, "C-14    ", 14},
      {__LINE__, "U-238   ", 238},
      {__LINE__, "RA-226  ", 226},
      {__LINE__, "AM-243  ", 243},
      {__LINE__, "CO-60   ", 60},
      {__LINE__, "NB-94   ", 94},
      {__LINE__, "I-129   ", 129},
      {__LINE__, "TC-99M  ", 1002},
      {__LINE__, "TC-9 9  ", 9},  // the second digit is blank: one digit
      {__LINE__, "SN-1X6  ", 1 * 100 + 12 * 10 + 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    NuclideName name;
    name.assign(row.name);
    EXPECT_EQ(mass_number_of(name), row.mass);
  }
}

TEST(MassNumbers, ComeFromCardB1EvenWhenTheOtherCardsNameTheNuclideDifferently) {
  DeckBuilder builder;
  builder.add(TestNuclide::plain("C-14"));
  std::vector<std::string> lines = builder.lines();
  // Card B1 of the only nuclide is record 30; give it another name.
  lines[29].replace(0, 8, "CL-36   ");
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  auto run = read_deck(text, "mass-from-b1");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  EXPECT_EQ(run->slots.mass_number[1], 36.0f);
  EXPECT_EQ(run->slots.nuclide_name_chars[1].view(), "CL-36   ");
  EXPECT_EQ(run->slots.nuclide_name[1].view(), "C-14    ");  // the name of card C4
}

TEST(NuclideTables, RowsShowTheValuesOfEveryCard) {
  TestNuclide nuclide = TestNuclide::plain("SR-90");
  nuclide.inventory = {"6.0E+08", "2.5E+09", "0.", "3.0E+08", "0.", "0."};
  nuclide.properties = {"0.024076", "0.5", "0.2", "0.28", "2.5E-12"};
  nuclide.kd = {"25.0", "20.0", "20.0", "8.0"};
  nuclide.transfer = {"1.2", "0.25", "0.0025", "0.012", "4.0E-04", "40.0"};
  DeckBuilder builder;
  builder.add(nuclide)
      .set("leaching_option", "3")
      .set("absorbing_release_fraction", "0.015")
      .set("solidified_release_fraction", "8.0E-04")
      .set("metal_release_fraction", "3.0E-04");
  auto run = read_deck(builder.text(), "nuclide-tables");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  const auto& r = run->report;
  const auto at = [&](std::string_view text) {
    const int i = run->find(text);
    EXPECT_GE(i, 0) << text;
    return static_cast<std::size_t>(i < 0 ? 0 : i);
  };
  // 6.0E8 + 2.5E9 + 3.0E8 = 3.4E9 Bq in all.
  const std::size_t heading = at("NUCLIDE   AMT IN WASTE  DECAY CONST   SOLUBILITY");
  EXPECT_EQ(r[heading + 1], blanks(16) + "BQ" + blanks(11) + "1/Y" + blanks(10) + "MG/L");
  EXPECT_EQ(r[heading + 2], " SR-90       3.4000E+09   2.4076E-02   5.0000E-01");
  const std::size_t kd = at(" NUCLIDE      SURFACE       WASTE       VERTICAL     AQUIFER");
  EXPECT_EQ(r[kd + 1], " SR-90        2.50E+01     2.00E+01     2.00E+01     8.00E+00");
  // Leaching option 3 shows all three release fractions.
  const std::size_t fractions = at(" ABSORBING WASTE RELEASE FRACTION");
  EXPECT_EQ(r[fractions], " ABSORBING WASTE RELEASE FRACTION        :    1.50E-02");
  EXPECT_EQ(r[fractions + 1], " SOLIDIFIED WASTE RELEASE FRACTION       :    8.00E-04");
  EXPECT_EQ(r[fractions + 2], " ACTIVATED METALS WASTE RELEASE FRACTION :    3.00E-04");
  const std::size_t transfer = at("  L/KG");
  EXPECT_EQ(r[transfer + 1],
            " SR-90        2.00E-01     2.80E-01     1.20E+00     2.50E-01     2.50E-03     "
            "1.20E-02     4.00E-04     4.00E+01");
  // The transfer table is the last thing the reader writes.
  EXPECT_EQ(transfer + 1, r.size() - 1);
}

TEST(NuclideTables, OtherLeachingOptionsShowTwoReleaseFractions) {
  DeckBuilder builder;
  builder.add(TestNuclide::plain("CO-60")).set("leaching_option", "2");
  auto run = read_deck(builder.text(), "two-fractions");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  EXPECT_LT(run->find("ABSORBING WASTE RELEASE FRACTION"), 0);
  const int at = run->find(" SOLIDIFIED WASTE RELEASE FRACTION       :    1.00E-03");
  ASSERT_GE(at, 1);
  EXPECT_EQ(run->report[static_cast<std::size_t>(at) - 1], "");
}

}  // namespace
}  // namespace kem::test
