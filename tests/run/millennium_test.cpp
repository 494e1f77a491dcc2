// The activity the stream carries out of the basin, booked by the millennium of the year
// it leaves, over whole runs of more than a thousand years and up to the horizon of
// 10000 years, where what is still on its way is kept in transit.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "deck/deck_builder.h"
#include "ground/millennium_bin.h"
#include "run/run_fixture.h"
#include "run/yearly_step.h"

namespace kem {
namespace {

using test::DeckBuilder;
using test::TestNuclide;

// A long-lived nuclide held back in the waste, leached over all the years of the run and
// mobile in the aquifer, and one that decays.
DeckBuilder long_run(const char* years) {
  DeckBuilder deck;
  TestNuclide tc = TestNuclide::plain("TC-99");
  tc.properties[0] = "3.25E-06";
  tc.kd = {"1.0", "20.0", "1.0", "1.0"};
  TestNuclide cs = TestNuclide::plain("CS-135");
  cs.properties[0] = "2.0E-03";
  cs.kd = {"5.0", "2.0", "2.0", "1.0"};
  // An aquifer that dilutes the arrivals in more water than the residents draw, so that
  // the boundary-well water goes on to the stream.
  deck.set("simulation_years", years)
      .set("report_interval", "1000")
      .set("aquifer_thickness", "100.0")
      .add(tc)
      .add(cs);
  return deck;
}

TEST(MillenniumBins, BasinReleaseIsBookedInTheMillenniumOfItsYear) {
  auto run = test::start_run(long_run("2100").text(), "millennium-bins");
  ModelState& s = *run.state;
  ASSERT_LE(s.deck.local_population * s.transport.stream_demand_per_person,
            s.transport.stream_flow_rate);  // the stream leaves the basin every year
  std::array<std::array<double, kBins + 1>, 3> expected{};
  for (int y = 1; y <= s.deck.simulation_years; ++y) {
    simulate_year(s, *run.units, y);
    for (int n = 1; n <= 2; ++n) {
      expected[n][millennium_bin(y)] += static_cast<double>(s.release.stream_input_local[n]);
    }
  }
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    const auto& bins = s.sums.millennium_release[n];
    // The first two millennia hold the yearly releases alone, added in year order.
    EXPECT_GT(bins[1], 0.0);
    EXPECT_EQ(bins[1], expected[n][1]);
    EXPECT_EQ(bins[2], expected[n][2]);
    // The third holds years 2001 to 2100 and what reaches the stream after the horizon;
    // later bins only the latter, and nothing is in transit in year 10000.
    EXPECT_GE(bins[3], expected[n][3]);
    EXPECT_EQ(bins[kBins], 0.0);
    // No chain: the in-growth weighting is 1.
    for (int b = 1; b <= 10; ++b) EXPECT_EQ(s.sums.millennium_release_dnie[n][b], bins[b]) << b;
  }
  test::finish_run(run);
}

// The horizon of 10000 years: the arrival table's last year, the bookings of water that
// would reach the stream after it, and the in-transit bin the residual table prints.
TEST(MillenniumBins, TenThousandYearsKeepTheTailInTransit) {
  const auto run = test::run_whole(long_run("10000").text(), "ten-thousand-years");
  const ModelState& s = *run.state;
  const auto& bins = s.sums.millennium_release[1];
  for (int b = 1; b <= 10; ++b) EXPECT_GT(bins[b], 0.0) << b;
  EXPECT_GT(bins[kBins], 1.0e-20);
  // The in-transit table follows the millennium table, the last records of ten values:
  // the bin, the activity left on the site, the release to air.
  const auto results = test::records_of(run.results());
  std::size_t last_millennium = 0;
  for (std::size_t i = 0; i < results.size(); ++i)
    if (results[i].size() == 10 * 13) last_millennium = i;
  ASSERT_LT(last_millennium + 1, results.size());
  const std::string& transit = results[last_millennium + 1];
  ASSERT_EQ(transit.size(), 3u * 13u);
  EXPECT_NEAR(std::stod(transit.substr(1, 12)), bins[kBins], 5.0e-6 * bins[kBins]);
  const double on_site = static_cast<double>(s.layers.total_inventory[1]);
  EXPECT_GT(on_site, 0.0);
  EXPECT_NEAR(std::stod(transit.substr(14, 12)), on_site, 5.0e-6 * on_site);
  EXPECT_EQ(results.back(), "\t 0.00000E+00\"");
  const std::string report = run.report();
  EXPECT_EQ(report.find("NaN"), std::string::npos);
  EXPECT_EQ(report.find("Infinity"), std::string::npos);
}

}  // namespace
}  // namespace kem
