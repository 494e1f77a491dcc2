// The per-year arrival cells are read and written only within years 0..10000, whatever
// the delays: a state with negative delays (which the deck reader no longer lets
// through, built here past it) runs to its end without a read or a write beyond the
// cells. The test build checks every index of the standard arrays, so a stray index
// stops the test; under the address sanitizer, so does any read outside the state.
#include <gtest/gtest.h>

#include <string>

#include "deck/deck_builder.h"
#include "exposure/environmental_concentrations.h"
#include "run/end_of_run.h"
#include "run/run_fixture.h"
#include "run/yearly_step.h"
#include "transport/transport_tables.h"

namespace kem {
namespace {

using test::DeckBuilder;
using test::TestNuclide;

std::string mobile_deck() {
  DeckBuilder deck;
  TestNuclide tc = TestNuclide::plain("TC-99");
  tc.properties[0] = "3.25E-06";
  tc.kd = {"1.0", "0.0", "0.0", "0.0"};
  TestNuclide cs = TestNuclide::plain("CS-137");
  cs.kd = {"5.0", "2.0", "2.0", "1.0"};
  deck.set("simulation_years", "60")
      .set("report_interval", "7")
      .set("aquifer_thickness", "100.0")
      .add(tc)
      .add(cs);
  return deck.text();
}

TEST(YearRange, NegativeDelaysReachNoCellBeyondTheYears) {
  struct Row {
    int line;
    int boundary, local, stream;  // years
  } rows[] = {
      {__LINE__, -3, -9990, -20},  // the population well's cell would lie beyond 10000
      {__LINE__, -9999, 5, -9999},
      {__LINE__, 2, -9000, 4},
      {__LINE__, -1, -1, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    auto run = test::start_run(mobile_deck(), "negative-delays-" + std::to_string(row.line));
    ModelState& s = *run.state;
    for (int n = 1; n <= s.slots.nuclide_count; ++n) {
      s.transport.boundary_well_delay[n] = row.boundary;
      s.transport.local_well_delay[n] = row.local;
      s.transport.stream_delay[n] = row.stream;
    }
    // The run's tables follow the delays (the spread releases' groups among them).
    build_transport_tables(s.deck, s.slots, s.transport);
    // What the negative delays book soon stops being finite, and a run's units stop the run
    // at the first such value; the years and the end of the run write to units of their
    // own (in memory, not guarded) so that every year is stepped.
    RunUnits unguarded;
    for (int y = 1; y <= s.deck.simulation_years; ++y) simulate_year(s, unguarded, y);
    write_end_of_run(s, unguarded.report, unguarded.results);
    // Activity reached the aquifer, so the bookings above did run. (What they book is
    // not checked: a negative delay "grows" activity over it, which is why the deck
    // reader rejects what would give one.)
    EXPECT_GT(s.sums.left_site_bottom[1], 0.0f);
  }
}

}  // namespace
}  // namespace kem
