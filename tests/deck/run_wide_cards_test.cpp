// Cards 1 to 28: the values as read, the values derived at input and their echo lines.
#include <gtest/gtest.h>

#include <string>

#include "deck/deck_builder.h"

namespace kem::test {
namespace {

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// The smallest deck the tests use: 28 run-wide cards and the 8 cards of one nuclide, 36 records.
// Each test overrides the fields it is about and relies on the builder's values for the rest.
DeckBuilder one_nuclide_deck() {
  DeckBuilder deck;
  deck.add(TestNuclide::plain("CO-60"));
  return deck;
}

// The reader first copies the whole deck into the report and then reads it again card by card.
// Records after the last card are copied too, which lets this test append its own without making
// the deck unreadable.
TEST(DeckCopy, CopiesEveryRecordPaddedOrCutToEightyColumns) {
  DeckBuilder builder = one_nuclide_deck();
  // The y falls in column 80 and is the last character kept; the z in column 81 is cut.
  const std::string long_record = std::string(79, 'x') + "yz-beyond-column-80";
  builder.append_line(long_record).append_line("");
  const std::vector<std::string> lines = builder.lines();
  auto run = read_deck(builder.text(), "copy");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;

  const int heading = run->find("** INPUT DATA AS READ IN **");
  ASSERT_GE(heading, 0);
  EXPECT_EQ(run->report[static_cast<std::size_t>(heading)],
            blanks(5) + "** INPUT DATA AS READ IN **");
  // Two empty records, then one record per deck line, each a blank and 80 columns.
  EXPECT_EQ(run->report[static_cast<std::size_t>(heading) + 1], "");
  EXPECT_EQ(run->report[static_cast<std::size_t>(heading) + 2], "");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    // The substr call cuts a long record and resize fills a short one, so every expected line has
    // 1 + 80 = 81 characters, the empty record included.
    std::string want = " " + lines[i].substr(0, 80);
    want.resize(81, ' ');
    EXPECT_EQ(run->report[static_cast<std::size_t>(heading) + 3 + i], want);
  }
  // The long record is the last but one, because the empty record was appended after it. It is
  // spelled out here so that the check does not rest on substr alone.
  EXPECT_EQ(run->report[static_cast<std::size_t>(heading) + 3 + lines.size() - 2],
            " " + std::string(79, 'x') + "y");
  // The card-by-card pass starts again from the first record: the title block follows.
  EXPECT_EQ(run->report[static_cast<std::size_t>(heading) + 3 + lines.size() + 2],
            blanks(25) +
                "LODRIX-NUV-KEM - A MODEL FOR PREDICTING THE HEALTH EFFECTS RESULTING "
                "FROM ");
}

// The sign of the stored value goes with the mode: positive in application mode, negative in
// inventory mode. Zero is stored as -1, and a number beyond the run is cut to its length.
TEST(ControlCards, ApplicationYearsAreBoundedByTheRunAndZeroMeansInventoryMode) {
  struct Row {
    int line;
    const char* application_years;
    int expected;
    bool application_mode;
  };
  const Row rows[] = {
      {__LINE__, "35", 20, true},  // larger than the 20-year run
      {__LINE__, "12", 12, true},
      {__LINE__, "0", -1, false},
      {__LINE__, "-3", -3, false},  // negative stays and also means inventory mode
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckBuilder builder = one_nuclide_deck();
    builder.set("application_years", row.application_years);
    auto run = read_deck(builder.text(), "application-years");
    ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
    EXPECT_EQ(run->values.application_years, row.expected);
    const bool has_area_line = run->find("AREA OF CONTAMINATION IS") >= 0;
    EXPECT_EQ(has_area_line, !row.application_mode);
    const int heading = run->find("ANNUAL AGRICULTURAL APPLICATION RATE");
    if (row.application_mode) {
      ASSERT_GE(heading, 0);
      EXPECT_EQ(run->report[static_cast<std::size_t>(heading)],
                "  ANNUAL AGRICULTURAL APPLICATION RATE (Bq/yr) FOR " +
                    blanks(5 - static_cast<int>(std::to_string(row.expected).size())) +
                    std::to_string(row.expected) + " YEARS");
    } else {
      EXPECT_LT(heading, 0);
      EXPECT_GE(run->find("WASTE STREAM INVENTORIES  (Bq)"), 0);
    }
  }
}

// Application mode overrules several cards: release starts in year 0 although the deck says 3, and
// the top layer and the contamination depth become the active soil depth, with no bottom layer.
// With the top layer as thick as the active layer, the whole amount ends up active and the layers
// beneath are empty.
TEST(ControlCards, ApplicationModeMakesTheActiveLayerTheWholeWaste) {
  DeckBuilder builder;
  TestNuclide tritium = TestNuclide::plain("H-3");
  // In this mode the first inventory value is a yearly rate in Bq/yr. It ends up both as the
  // application rate and as the total inventory.
  tritium.inventory = {"1.0E+06"};
  builder.add(tritium)
      .set("application_years", "10")
      .set("release_start_year", "3")
      .set("active_soil_depth", "0.15");
  auto run = read_deck(builder.text(), "application-mode");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  EXPECT_EQ(run->values.release_start_year, 0);
  EXPECT_EQ(run->values.input_top_layer_thickness, 0.15f);
  EXPECT_EQ(run->values.contamination_depth, 0.15f);
  EXPECT_EQ(run->values.input_bottom_layer_thickness, 0.0f);
  EXPECT_EQ(run->slots.application_rate[1], 1.0e6f);
  EXPECT_EQ(run->layers.total_inventory[1], 1.0e6f);
  // The share moved is 0.15 / 0.15 = 1, so the top layer keeps exactly zero.
  EXPECT_FLOAT_EQ(run->layers.absorbing_inventory[kActive][1], 1.0e6f);
  EXPECT_EQ(run->layers.absorbing_inventory[kTop][1], 0.0f);
  EXPECT_EQ(run->layers.absorbing_inventory[kBottom][1], 0.0f);
  EXPECT_EQ(run->layers.geometry.top_layer_thickness, 0.0f);
  EXPECT_EQ(run->layers.geometry.bottom_layer_thickness, 0.0f);
  // The depth is the active layer plus the two remaining layers: 0.15 + 0 + 0 m.
  EXPECT_EQ(run->layers.geometry.total_layer_depth, 0.15f);
  // The row of the application table shows the rate.
  const int table = run->find("ANNUAL AGRICULTURAL APPLICATION RATE (Bq/yr) FOR    10 YEARS");
  ASSERT_GE(table, 0);
  EXPECT_EQ(run->report[static_cast<std::size_t>(table) + 2], " NUCLIDE      SURFACE");
  EXPECT_EQ(run->report[static_cast<std::size_t>(table) + 3], " H-3" + blanks(10) + "1.00E+06");
  // The site block shows only the watershed fraction.
  const int site = run->find("*** SITE INFORMATION ***");
  ASSERT_GE(site, 0);
  EXPECT_EQ(
      run->report[static_cast<std::size_t>(site) + 1],
      blanks(9) + "ANNUAL INFILTRATION FRACTION FOR THE WATERSHED IS" + blanks(11) + " 0.2000");
}

// Only 1 to 5 have a label; the other options tried here still read and leave the 48 columns
// blank.
TEST(ControlCards, ClimateOptionNamesTheSiteLocationInFortyEightColumns) {
  struct Row {
    int line;
    const char* option;
    std::string label;
  };
  const Row rows[] = {
      {__LINE__, "0", ""},
      {__LINE__, "1", "HUMID SOUTH"},
      {__LINE__, "2", "HUMID NORTH"},
      {__LINE__, "3", "ARID SOUTH"},
      {__LINE__, "4", "ARID NORTH"},
      {__LINE__, "5", "USER DEFINED"},
      {__LINE__, "6", ""},
      {__LINE__, "-1", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckBuilder builder = one_nuclide_deck();
    builder.set("climate_option", row.option);
    auto run = read_deck(builder.text(), "climate-label");
    ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
    std::string label = row.label;
    label.resize(48, ' ');
    EXPECT_EQ(run->line_starting(blanks(9) + "THE CONTAMINATED SITE IS LOCATED AT"),
              blanks(9) + "THE CONTAMINATED SITE IS LOCATED AT " + label);
  }
}

// The start year has to be strictly before the end year. Equal years, or a start after the end,
// leave the lines out.
TEST(ControlCards, CapFailureLinesOnlyWhenFailureStartsBeforeItEnds) {
  struct Row {
    int line;
    const char* start;
    const char* end;
    bool shown;
  };
  const Row rows[] = {
      {__LINE__, "20", "45", true},
      {__LINE__, "20", "20", false},
      {__LINE__, "30", "10", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckBuilder builder = one_nuclide_deck();
    builder.set("failure_start_year", row.start)
        .set("failure_end_year", row.end)
        .set("failure_start_fraction", "0.05")
        .set("failure_end_fraction", "0.35");
    auto run = read_deck(builder.text(), "cap-failure");
    ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
    // This text stands in the middle of the first of three lines, so for the hidden cases only
    // that first line is shown to be missing.
    const int at = run->find("OF THE CAP WILL BE ASSUMED TO FAIL");
    EXPECT_EQ(at >= 0, row.shown);
    if (row.shown) {
      const auto i = static_cast<std::size_t>(at);
      EXPECT_EQ(run->report[i],
                blanks(9) + "IN YEAR    20, 0.05 OF THE CAP WILL BE ASSUMED TO FAIL");
      EXPECT_EQ(run->report[i + 1],
                blanks(9) + "THIS WILL CONTINUE UNTIL 0.35 HAS FAILED IN YEAR    45");
      EXPECT_EQ(run->report[i + 2], blanks(9) + "CAP MAY ALSO FAIL BY SURFACE EROSION");
    }
  }
}

// A blank field reads as zero, so leaving the depth out gives the same 0.1 m as zero or a negative
// number.
TEST(SurfaceCards, ActiveSoilDepthOfZeroOrLessBecomesOneTenthOfAMetre) {
  const char* depths[] = {"0.", "-0.3", ""};
  for (const char* depth : depths) {
    SCOPED_TRACE(depth);
    DeckBuilder builder = one_nuclide_deck();
    builder.set("active_soil_depth", depth).set("soil_bulk_density", "1.5");
    auto run = read_deck(builder.text(), "active-depth");
    ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
    // The replacement comes before the echo, so the report shows the depth in use, unlike the
    // density below the waste.
    EXPECT_EQ(run->layers.geometry.active_soil_depth, 0.1f);
    EXPECT_EQ(run->line_starting(blanks(9) + "ACTIVE SOIL DEPTH IS"),
              blanks(9) + "ACTIVE SOIL DEPTH IS" + blanks(15) + "    0.10 M");
    // 1.5 g/cc x 0.1 m x 1000 = 150 kg/m^2
    EXPECT_EQ(run->line_starting(blanks(9) + "SURFACE DENSITY FOR SOIL"),
              blanks(9) + "SURFACE DENSITY FOR SOIL     150.00 KG/M**2");
  }
}

// Here the echo comes before the replacement: the report shows 0.000 while the run goes on with
// the soil bulk density, 1.45. Swapping the two steps would change the report.
TEST(AquiferCards, ZeroDensityBelowWasteIsEchoedAsZeroAndThenReplaced) {
  DeckBuilder builder = one_nuclide_deck();
  builder.set("density_below_waste", "0.").set("soil_bulk_density", "1.45");
  auto run = read_deck(builder.text(), "density-below-waste");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  EXPECT_EQ(run->line_starting(blanks(9) + "DENSITY BELOW WASTE IS"),
            blanks(9) + "DENSITY BELOW WASTE IS" + blanks(35) + "  0.000 G/CC");
  EXPECT_EQ(run->values.density_below_waste, 1.45f);
}

// The boundary well is placed at half of length_parallel, measured from the center of the waste,
// and the dispersion distance gets the same 20 m.
TEST(AquiferCards, FirstVerticalVelocityAndBoundaryWellDistance) {
  DeckBuilder builder = one_nuclide_deck();
  builder.set("conductivity_below_waste", "4.0")
      .set("porosity_below_waste", "0.32")
      .set("length_parallel", "40.0");
  auto run = read_deck(builder.text(), "vertical-velocity");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  // 4.0 x 1.0 / 0.32 = 12.5 m/yr; 40 / 2 = 20 m.
  EXPECT_EQ(run->line_starting(blanks(9) + "VERTICAL WATER VELOCITY IS"),
            blanks(9) + "VERTICAL WATER VELOCITY IS" + blanks(28) + "    12.500 M/Y");
  EXPECT_EQ(
      run->line_starting(blanks(9) + "DISTANCE TO BOUNDARY WELL"),
      blanks(9) + "DISTANCE TO BOUNDARY WELL FROM CENTER OF WASTE IS" + blanks(9) + "   20.00 M");
  EXPECT_EQ(run->values.dispersion_distance, 20.0f);
}

TEST(SurfaceCards, RunoffFractionsAreBoundedOnlyWithAPositiveDeepInfiltrationFraction) {
  struct Row {
    int line;
    const char* deep;
    const char* top;
    const char* natural;
    const char* watershed;
    const char* irrigated;
    float expected_top;
    float expected_natural;
    const char* top_echo;
    const char* natural_echo;
  };
  // Precipitation 1.0 m and, but in one row, no irrigation, so the natural infiltration
  // share is the watershed fraction. With irrigation a quarter of the year at 0.1
  // L/(m^2 h) (0.219 m/yr) and a watershed fraction of 0.9 the natural soil infiltrates
  // 1.0971 m/yr, a share above 1 that counts as 1.
  const Row rows[] = {
      {__LINE__, "0.3", "0.9", "0.8", "0.4", "0.", 0.7f, 0.6f, " 0.70000", " 0.60000"},
      {__LINE__, "0.3", "0.5", "0.3", "0.4", "0.", 0.5f, 0.3f, " 0.50000", " 0.30000"},
      {__LINE__, "0.3", "0.9", "0.8", "0.9", "0.25", 0.7f, 0.0f, " 0.70000", " 0.00000"},
      {__LINE__, "0.", "0.9", "0.8", "0.4", "0.", 0.9f, 0.8f, " 0.90000", " 0.80000"},
      {__LINE__, "-1.", "0.9", "0.8", "0.4", "0.", 0.9f, 0.8f, " 0.90000", " 0.80000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckBuilder builder = one_nuclide_deck();
    builder.set("deep_infiltration_fraction", row.deep)
        .set("runoff_fraction_top", row.top)
        .set("runoff_fraction_natural", row.natural)
        .set("watershed_infiltration_fraction", row.watershed)
        .set("annual_precipitation", "1.0")
        .set("irrigated_fraction", row.irrigated)
        .set("irrigation_rate", "0.1");
    auto run = read_deck(builder.text(), "runoff-bounds");
    ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
    EXPECT_FLOAT_EQ(run->values.runoff_fraction_top, row.expected_top);
    // One minus a computed share can miss the expected value by a rounding error, and near 0 a
    // relative comparison would leave no room for it.
    EXPECT_NEAR(run->values.runoff_fraction_natural, row.expected_natural, 1e-7f);
    EXPECT_EQ(run->line_starting(blanks(9) + "RUNOFF FRACTION FROM TOP LAYER IS"),
              blanks(9) + "RUNOFF FRACTION FROM TOP LAYER IS    " + row.top_echo);
    EXPECT_EQ(run->line_starting(blanks(9) + "RUNOFF FRACTION FROM NATURAL SOIL IS"),
              blanks(9) + "RUNOFF FRACTION FROM NATURAL SOIL IS " + row.natural_echo);
  }
}

TEST(SurfaceCards, IrrigationDepthComesFromCardTwentySixBeforeTheSurfaceEcho) {
  DeckBuilder builder = one_nuclide_deck();
  builder.set("irrigated_fraction", "0.5")
      .set("irrigation_rate", "0.001")
      .set("annual_precipitation", "0.9")
      .set("watershed_infiltration_fraction", "0.2")
      .set("deep_infiltration_fraction", "0.3")
      .set("runoff_fraction_natural", "0.9");
  auto run = read_deck(builder.text(), "irrigation-depth");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  // 0.5 x 0.001 L/(m^2 h) x 8760 h / 1000 = 0.00438 m/yr
  EXPECT_FLOAT_EQ(run->values.annual_irrigation_depth, 0.00438f);
  // (0.00438 + 0.9) x 0.2 = 0.180876 m/yr, a share 0.180876 / 0.9 = 0.200973 of the
  // precipitation, so natural runoff is bounded at 0.799027.
  EXPECT_FLOAT_EQ(run->values.natural_soil_infiltration, 0.180876f);
  EXPECT_NEAR(run->values.runoff_fraction_natural, 0.799027f, 1e-6f);
  EXPECT_EQ(run->line_starting(blanks(9) + "RUNOFF FRACTION FROM NATURAL SOIL IS"),
            blanks(9) + "RUNOFF FRACTION FROM NATURAL SOIL IS  0.79903");
  EXPECT_EQ(run->line_starting(blanks(9) + "IRRIGATION RATE"),
            blanks(9) + "IRRIGATION RATE      0.001 L/(M**2-H)");
}

// The first year of dust loading is the residence start plus one: 4 gives 5. The last year is the
// length of the run, 50.
TEST(AtmosphereCards, DustLoadingRunsFromTheYearAfterResidenceStartsToTheEnd) {
  DeckBuilder builder = one_nuclide_deck();
  builder.set("residence_start_year", "4")
      .set("simulation_years", "50")
      .set("mechanical_dust_loading", "2.5E-04")
      .set("basement_pressure_drop", "-2.5");
  auto run = read_deck(builder.text(), "dust-loading");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  EXPECT_EQ(run->line_starting(blanks(9) + "THE DUST LOADING"),
            blanks(9) +
                "THE DUST LOADING FOR ONSITE RESIDENT DUE TO MECHANICAL DISTURBANCE WILL BE  "
                "2.5000E-04 G/M^3");
  EXPECT_EQ(run->line_starting(blanks(9) + "MECHANICAL DISTURBANCE OCCURS"),
            blanks(9) + "MECHANICAL DISTURBANCE OCCURS FROM YEAR     5 TO YEAR    50");
  // The sign of the pressure drop is dropped at input: -2.5 is kept as 2.5.
  EXPECT_EQ(run->values.basement_pressure_drop, 2.5f);
  EXPECT_EQ(run->values.release_height, 2.0f);
}

TEST(DerivedAfterTheDeck, OccupancyFactorWeightsIndoorTimeByFourTenths) {
  DeckBuilder builder = one_nuclide_deck();
  builder.set("indoor_fraction", "0.6").set("outdoor_fraction", "0.2");
  auto run = read_deck(builder.text(), "occupancy");
  ASSERT_EQ(run->ending, DeckRun::Ending::read) << run->message;
  // (0.6 x 0.4 + 0.2) / 0.2 = 2.2
  EXPECT_FLOAT_EQ(run->values.inhalation_occupancy_factor, 2.2f);
}

// Each row keeps the first records of a full deck, so the missing card is on line kept + 1. The
// inventory cards of both nuclides come first, as records 29 and 30. Then come the B cards of each
// nuclide, 31 to 33 and 34 to 36, and the C cards, 37 to 40 and 41 to 44. So 34 kept records end
// just before B2 of CS-137, record 35.
TEST(UnreadableDeck, ADeckThatEndsEarlyNamesTheMissingCard) {
  DeckBuilder builder;
  builder.add(TestNuclide::plain("CO-60")).add(TestNuclide::plain("CS-137"));
  const std::vector<std::string> lines = builder.lines();  // 28 + 16 records
  struct Row {
    int line;
    std::size_t kept;
    // Where the nuclide's inventory card itself is missing, the message can give only its number.
    std::string message;
  };
  const Row rows[] = {
      {__LINE__, 0, "KEM.INP: line 1: the deck ends before card 1 (title)"},
      {__LINE__, 8, "KEM.INP: line 9: the deck ends before card 9 (comment)"},
      {__LINE__, 22, "KEM.INP: line 23: the deck ends before card 23 (food chain from air)"},
      {__LINE__, 27,
       "KEM.INP: line 28: the deck ends before card 28 (inhalation, population and "
       "dispersion)"},
      // A nuclide card: which card of which nuclide, by the name of its inventory card.
      {__LINE__, 29,
       "KEM.INP: line 30: the deck ends before nuclide card A (inventories, inventory mode) of "
       "nuclide 2"},
      {__LINE__, 34,
       "KEM.INP: line 35: the deck ends before nuclide card B2 (distribution coefficients) of "
       "nuclide 2, CS-137"},
      {__LINE__, 41,
       "KEM.INP: line 42: the deck ends before nuclide card C2 (cancer incidence risk factors) "
       "of nuclide 2, CS-137"},
      {__LINE__, 43,
       "KEM.INP: line 44: the deck ends before nuclide card C4 (external exposure coefficients) "
       "of nuclide 2, CS-137"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    std::string text;
    for (std::size_t i = 0; i < row.kept; ++i) text += lines[i] + "\n";
    auto run = read_deck(text, "ends-early");
    EXPECT_EQ(run->ending, DeckRun::Ending::input_error);
    EXPECT_EQ(run->message, row.message);
  }
}

TEST(UnreadableDeck, AFieldThatIsNotANumberNamesItsLineColumnsAndText) {
  DeckBuilder builder = one_nuclide_deck();
  builder.set("input_bottom_layer_thickness", "1.2.3");
  auto run = read_deck(builder.text(), "bad-field");
  EXPECT_EQ(run->ending, DeckRun::Ending::input_error);
  EXPECT_EQ(run->message,
            "KEM.INP: line 12, columns 21-30: card 12 (site), field input_bottom_layer_thickness "
            "(m): cannot read \"1.2.3\" as a number; expected a number such as 0.35, 40. or "
            "3.0E+06");
}

// The unused items must still be taken from the card, because later items are found by their
// place. Both decks differ only in these four fields, so a difference after the copy of the deck
// can come only from them.
TEST(UnusedFields, ItemsTheModelDoesNotUseAreReadButChangeNothing) {
  DeckBuilder plain = one_nuclide_deck();
  DeckBuilder filled = one_nuclide_deck();
  filled.set("card16_item2", "99.0")
      .set("card24_item5", "98.0")
      .set("card24_item6", "97.0")
      .set("card25_item4", "96.0");
  auto a = read_deck(plain.text(), "unused-a");
  auto b = read_deck(filled.text(), "unused-b");
  ASSERT_EQ(a->ending, DeckRun::Ending::read) << a->message;
  ASSERT_EQ(b->ending, DeckRun::Ending::read) << b->message;
  EXPECT_EQ(b->values.local_well_distance, 300.0f);  // item 4 of card 16, after the unused one
  EXPECT_EQ(b->values.grazing_fraction, 0.5f);       // item 7 of card 24
  EXPECT_EQ(b->values.slaughter_time, 480.0f);       // item 5 of card 25
  // Only the copy of the deck differs.
  const int a_title = a->find("LODRIX-NUV-KEM - A MODEL");
  const int b_title = b->find("LODRIX-NUV-KEM - A MODEL");
  ASSERT_GE(a_title, 0);
  // The comparison starts at the title block, since the copy above it shows the changed cards.
  EXPECT_EQ(std::vector<std::string>(a->report.begin() + a_title, a->report.end()),
            std::vector<std::string>(b->report.begin() + b_title, b->report.end()));
}

}  // namespace
}  // namespace kem::test
