// Activity is neither made nor lost by the yearly step: on a site without decay,
// erosion, air pathways or food chain, every Bq of the initial inventory is found, after
// every year, in the layers or in what left the site through its bottom or with the
// stream (runoff and overflow).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "deck/deck_builder.h"
#include "run/run_fixture.h"
#include "run/yearly_step.h"

namespace kem {
namespace {

using test::DeckBuilder;
using test::TestNuclide;

// Two nuclides that do not decay, with activity in all six waste inventories.
DeckBuilder closed_site() {
  DeckBuilder b;
  b.set("simulation_years", "60")
      .set("report_interval", "20")
      .set("release_end_year", "10")
      .set("absorbing_release_fraction", "0.1")
      .set("solidified_release_fraction", "0.05")
      .set("metal_release_fraction", "0.02")
      .set("usle_rainfall", "0.")  // no soil loss, no erosion
      .set("resuspension_p1", "0.")
      .set("resuspension_p3", "0.")
      .set("mechanical_dust_loading", "0.")
      .set("irrigation_rate", "0.")
      .set("leafy_vegetable_intake", "0.")
      .set("produce_intake", "0.")
      .set("cow_milk_intake", "0.")
      .set("goat_milk_intake", "0.")
      .set("meat_intake", "0.")
      .set("soil_intake", "0.")
      // The boundary-well water stays out of the stream, so that the stream carries only
      // what the site's surface gave it.
      .set("stream_discharge_switch", "1");
  TestNuclide tc = TestNuclide::plain("TC-99");
  tc.inventory = {"1.0E+08", "2.0E+08", "3.0E+08", "4.0E+08", "5.0E+08", "6.0E+08"};
  tc.properties[0] = "0.";
  tc.kd = {"1.0", "0.5", "0.5", "0.2"};
  TestNuclide ni = TestNuclide::plain("NI-63");
  ni.inventory = {"7.0E+07", "0.", "0.", "2.5E+08", "1.0E+06", "0."};
  ni.properties[0] = "0.";
  ni.kd = {"10.0", "5.0", "5.0", "2.0"};
  b.add(tc).add(ni);
  return b;
}

struct Case {
  int line;
  const char* name;
  std::vector<std::pair<const char*, const char*>> settings;
  bool runoff;    // runoff water reaches the stream
  bool overflow;  // the waste zone overflows
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class Conservation : public testing::TestWithParam<Case> {};

TEST_P(Conservation, EveryBqIsInTheLayersOrHasLeftTheSite) {
  const Case& c = GetParam();
  DeckBuilder deck = closed_site();
  for (const auto& [field, text] : c.settings) deck.set(field, text);
  const std::string text = deck.text();
  const auto initial = test::read_deck(text, std::string("conservation-deck-") + c.name);
  ASSERT_EQ(initial->ending, test::DeckRun::Ending::read) << initial->message;

  test::InProcessRun run = test::start_run(text, std::string("conservation-") + c.name);
  ModelState& s = *run.state;
  ASSERT_EQ(s.transport.surface_erosion_rate, 0.0f);
  for (int y = 1; y <= s.deck.simulation_years; ++y) {
    simulate_year(s, *run.units, y);
    for (int n = 1; n <= s.slots.nuclide_count; ++n) {
      SCOPED_TRACE(testing::Message() << "year " << y << ", slot " << n);
      const double start = test::site_inventory(initial->layers, n);
      const double on_site = test::site_inventory(s.layers, n);
      const double stream = static_cast<double>(s.sums.pumped_from_stream[n]) +
                            static_cast<double>(s.sums.released_from_basin[n]);
      const double left = static_cast<double>(s.sums.left_site_bottom[n]) + stream;
      // Single-precision sums over the years: well under a part in a million is lost.
      ASSERT_NEAR(on_site + left, start, 2.0e-6 * start);
      // The decay pass keeps the layer total in step with the inventories.
      ASSERT_NEAR(static_cast<double>(s.layers.total_inventory[n]), on_site, 1.0e-6 * start);
      if (!c.runoff) {
        // Without runoff the stream carries the overflow and nothing else.
        ASSERT_NEAR(static_cast<double>(s.sums.overflowed_site[n]), stream, 2.0e-6 * start);
      }
    }
  }
  for (int n = 1; n <= s.slots.nuclide_count; ++n) {
    SCOPED_TRACE(n);
    // Each way off the site the case means to exercise has carried something.
    EXPECT_GT(s.sums.left_site_bottom[n], 0.0f);
    EXPECT_EQ(s.sums.overflowed_site[n] > 0.0f, c.overflow);
    EXPECT_EQ(s.sums.pumped_from_stream[n] + s.sums.released_from_basin[n] > 0.0f,
              c.runoff || c.overflow);
    EXPECT_EQ(s.sums.released_to_atmosphere[n], 0.0f);
  }
  test::finish_run(run);
  EXPECT_EQ(run.results().substr(run.results().size() - 16), "\t 0.00000E+00\"\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Decks, Conservation,
    testing::Values(Case{__LINE__, "sorption", {{"leaching_option", "1"}}, true, false},
                    Case{__LINE__, "release_fractions", {{"leaching_option", "3"}}, true, false},
                    // A waste zone that drains slowly fills up and overflows; no runoff.
                    Case{__LINE__,
                         "overflow",
                         {{"leaching_option", "3"},
                          {"conductivity_below_waste", "0.01"},
                          {"runoff_fraction_top", "0."},
                          {"runoff_fraction_natural", "0."}},
                         false,
                         true},
                    // No top layer left by the active-layer split: the active layer leaches into
                    // the bottom layer and the bottom layer overflows into the active layer.
                    Case{__LINE__,
                         "no_top_layer",
                         {{"leaching_option", "1"},
                          {"input_top_layer_thickness", "0.1"},
                          {"conductivity_below_waste", "0.01"}},
                         true,
                         true},
                    // A failing cap: the runoff changes from year to year.
                    Case{__LINE__,
                         "failing_cap",
                         {{"leaching_option", "3"},
                          {"failure_start_year", "5"},
                          {"failure_end_year", "30"},
                          {"failure_start_fraction", "0.1"},
                          {"failure_end_fraction", "0.9"}},
                         true,
                         false}),
    [](const testing::TestParamInfo<Case>& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace kem
