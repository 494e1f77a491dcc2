// The soil loss and the start-up summary printed with it.
#include "transport/soil_loss.h"

#include <gtest/gtest.h>

#include <string>

#include "transport/startup_summary.h"

namespace kem {
namespace {

// Checks the derived soil loss and the summary's two outputs, the worded report and the
// tab-separated record, against exact text. SetUp gives every test fresh inputs, and the output
// units stay in memory, where buffer() exposes what was written. The summary prints the loss and
// erosion rate held in transport, so a test that compares those values must call derive_soil_loss
// first.
struct SummaryFixture : ::testing::Test {
  DeckValues deck;
  SlotTable slots;
  WaterState water;
  TransportState transport;
  records::OutputUnit report;
  records::OutputUnit results;
  void SetUp() override {
    deck.usle_rainfall = 150.0f;
    deck.usle_erodibility = 0.3f;
    deck.usle_slope_factor = 0.5f;
    deck.usle_cover_factor = 0.1f;
    deck.usle_control_factor = 1.0f;
    deck.sediment_delivery_ratio = 0.2f;
    deck.soil_bulk_density = 1.6f;
    transport.vertical_water_velocity = 0.9523f;
    water.waste_infiltration = 0.153f;
    transport.particulate_exposure_factor = 9.122e-4f;
    transport.gaseous_exposure_factor = 3.444e-4f;
  }
};

TEST_F(SummaryFixture, SoilLossInKilogramsPerSquareMetre) {
  derive_soil_loss(deck, transport);
  // 0.3 x 0.5 x 1 x 0.2 x 150 x 0.1 tons per acre = 0.45, times 0.22412
  EXPECT_FLOAT_EQ(transport.annual_soil_loss, 0.45f * 0.22412f);
  // The bulk density of 1.6 becomes 1600 kg/m^3, so kg/m^2 divided by it leaves metres: 0.100854 /
  // 1600 = 6.30338E-05.
  EXPECT_FLOAT_EQ(transport.surface_erosion_rate, 0.45f * 0.22412f / 1600.0f);
}

TEST_F(SummaryFixture, BlockWithoutRadonHasNoGaseousLineButTheRecordHasSixValues) {
  derive_soil_loss(deck, transport);
  // With radon_group left unset the report drops its gaseous line, while the record still writes
  // this zero as its sixth value, keeping its columns fixed.
  transport.gaseous_exposure_factor = 0.0f;
  write_startup_summary(slots, water, transport, report, results);
  EXPECT_EQ(report.buffer(),
            "\r\n\r\n"
            "         ANNUAL SOIL LOSS IS      1.0085E-01 KG/M^2, OR\r\n"
            "         SURFACE EROSION RATE IS  6.3034E-05 M/YR\r\n"
            "         ANNUAL INFILTRATION THROUGH WASTE IS   0.1530 M\r\n"
            "         VERTICAL WATER VELOCITY IS             0.9523 M/YR\r\n"
            "         OFFSITE PARTICULATE DOWN WIND ATMOSPHERIC EXPOSURE IS  0.9122E-03 BQ/M^3 "
            "PER BQ/SEC\r\n");
  EXPECT_EQ(results.buffer(),
            "\t 1.00854E-01\t 6.30338E-05\t 1.53000E-01\t 9.52300E-01\t 9.12200E-04"
            "\t 0.00000E+00\r\n");
}

TEST_F(SummaryFixture, WaterLinesUnderF8_4) {
  // Still water below the waste leaves the transport table's 1e-7 m/yr, printed as zero.
  struct Case {
    int line;
    float infiltration;
    float velocity;
    std::string printed;
  };
  // At four decimals 1.0e-7 rounds to 0.0000, and 12.34567 rounds to 12.3457, which takes seven of
  // the eight columns.
  for (const Case& c : {
           Case{__LINE__, 0.153f, 1.0e-7f,
                "INFILTRATION THROUGH WASTE IS   0.1530 M\r\n"
                "         VERTICAL WATER VELOCITY IS             0.0000 M/YR"},
           Case{__LINE__, 0.0f, 12.34567f,
                "INFILTRATION THROUGH WASTE IS   0.0000 M\r\n"
                "         VERTICAL WATER VELOCITY IS            12.3457 M/YR"},
       }) {
    SCOPED_TRACE(c.line);
    water.waste_infiltration = c.infiltration;
    transport.vertical_water_velocity = c.velocity;
    // Fresh units for each case keep the search from matching text an earlier case wrote.
    records::OutputUnit text;
    records::OutputUnit record;
    write_startup_summary(slots, water, transport, text, record);
    EXPECT_NE(text.buffer().find(c.printed), std::string::npos);
  }
}

TEST_F(SummaryFixture, RadonGroupAddsTheGaseousLine) {
  slots.radon_group = true;
  write_startup_summary(slots, water, transport, report, results);
  const std::string line =
      "         OFFSITE GASEOUS DOWN WIND ATMOSPHERIC EXPOSURE IS  0.3444E-03 BQ/M^3 PER "
      "BQ/SEC\r\n";
  // Only the tail is compared, because no soil loss was derived here and the lines above depend on
  // it.
  EXPECT_EQ(report.buffer().substr(report.buffer().size() - line.size()), line);
  // The last 15 characters are the tab, a blank, eleven for the number and the CR LF.
  EXPECT_EQ(results.buffer().substr(results.buffer().size() - 15), "\t 3.44400E-04\r\n");
}

}  // namespace
}  // namespace kem
