// Spreading a year's leached activity over its arrival years at the boundary well.
#include "transport/arrivals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "transport/transport_tables.h"

namespace kem {
namespace {

struct ArrivalFixture : testing::Test {
  DeckValues deck;
  SlotTable slots;
  std::unique_ptr<TransportState> transport = std::make_unique<TransportState>();
  std::unique_ptr<ReleaseState> release = std::make_unique<ReleaseState>();

  void SetUp() override {
    deck.simulation_years = 100;
    slots.nuclide_count = 1;
    slots.slot_count = 1;
    transport->boundary_well_delay[1] = 20;
    transport->boundary_decay_factor[1] = 1.0f;
    release->leached_to_aquifer[1] = 101.0f;
  }
  // As a run does: the groups formed from the paths, then the year's booking.
  void spread(int n, int y) {
    build_transport_tables(deck, slots, *transport);
    spread_aquifer_arrivals(n, y, deck, slots, *transport, *release);
  }
  const PerYear<float>& cells() const { return release->aquifer_arrival[1]; }
  double booked() const {
    double s = 0.0;
    for (float c : cells()) s += static_cast<double>(c);
    return s;
  }
};

TEST_F(ArrivalFixture, StepZeroPutsEverythingInTheCentreYear) {
  slots.decay_constant[1] = 0.01f;
  transport->boundary_decay_factor[1] = 2.0f;
  deck.arrival_delay = 3;
  spread(1, 5);
  const int t = 5 + 3 + 20;
  float expected = 0.0f;
  const double part = std::exp(-static_cast<double>(0.01f) * 23.0) * 101.0 * 2.0 / 101.0;
  for (int i = 0; i < 101; ++i) expected = static_cast<float>(static_cast<double>(expected) + part);
  EXPECT_EQ(cells()[t], expected);
  EXPECT_NEAR(booked(), 2.0 * 101.0 * std::exp(-0.23), 1e-3);
}

TEST_F(ArrivalFixture, TruncationMakesTheSpreadAsymmetric) {
  transport->arrival_spread_step[1] = 0.3f;
  spread(1, 50);
  // j = trunc(u x 0.3 + 0.5) for u = -50..50 runs from -14 to 15.
  int first = 0, last = 0;
  for (int t = 1; t <= 100; ++t) {
    if (cells()[t] != 0.0f) {
      if (first == 0) first = t;
      last = t;
    }
  }
  EXPECT_EQ(first, 70 - 14);
  EXPECT_EQ(last, 70 + 15);
  // u = -50, -49 give j = -14 (-14.5, -14.2 truncated), u = 49, 50 give j = 15, and
  // truncation toward zero gathers u = -4..1 (-0.7 .. 0.8) into j = 0. 1 Bq per part.
  EXPECT_FLOAT_EQ(cells()[56], 2.0f);
  EXPECT_FLOAT_EQ(cells()[85], 2.0f);
  EXPECT_FLOAT_EQ(cells()[70], 6.0f);
  EXPECT_NEAR(booked(), 101.0, 1e-4);
}

TEST_F(ArrivalFixture, PartsBeforeYearOneAreClampedAndAfterTheHorizonDropped) {
  slots.decay_constant[1] = 0.1f;
  transport->boundary_well_delay[1] = 0;
  transport->arrival_spread_step[1] = 1.0f;  // j = -50..50 (trunc(u + 0.5))
  spread(1, 10);
  // Year 1 takes the parts with t <= 1: j = -49 .. -9, that is 41 parts decayed by
  // exp(+0.9) each; those before year 10 arrive in years the step has passed.
  float year1 = 0.0f;
  const double grown = std::exp(-static_cast<double>(0.1f) * -9.0);
  for (int i = 0; i < 41; ++i) year1 = static_cast<float>(static_cast<double>(year1) + grown);
  EXPECT_EQ(cells()[1], year1);
  EXPECT_GT(cells()[1], 41.0f);
  // Years 10 + 50 = 60 and above are within the horizon of 100; shorten it.
  release = std::make_unique<ReleaseState>();
  release->leached_to_aquifer[1] = 101.0f;
  deck.simulation_years = 30;
  spread(1, 10);
  for (int t = 31; t <= kMaxYears; ++t) ASSERT_EQ(cells()[t], 0.0f) << t;
  EXPECT_NE(cells()[30], 0.0f);
}

TEST_F(ArrivalFixture, GroupsOverManyYearsGiveTheDirectFormulaToTheBit) {
  // Two slots with the same inputs: over many years the cells of both agree exactly with
  // the direct formula, part by part.
  slots.nuclide_count = 2;
  slots.slot_count = 2;
  for (int n = 1; n <= 2; ++n) {
    slots.decay_constant[n] = 0.0173f;
    transport->arrival_spread_step[n] = 1.37f;
    transport->boundary_well_delay[n] = 7;
    transport->boundary_decay_factor[n] = 1.7f;
  }
  deck.simulation_years = 200;
  deck.arrival_delay = 1;
  for (int y = 1; y <= 200; ++y) {
    for (int n = 1; n <= 2; ++n)
      release->leached_to_aquifer[n] = 3.0f + 0.37f * static_cast<float>(y);
    spread(1, y);
    spread(2, y);
  }
  // The direct formula, part by part.
  PerYear<float> direct{};
  for (int y = 1; y <= 200; ++y) {
    const double leached = static_cast<double>(3.0f + 0.37f * static_cast<float>(y));
    for (int i = 1; i <= 101; ++i) {
      const float u = static_cast<float>(i) - (101.0f + 1.0f) * 0.5f;
      const int j = static_cast<int>(u * 1.37f + 0.5f);
      long long t = 1 + j + y + 7;
      if (t < 1) t = 1;
      if (t > 200) continue;
      const double amount = std::exp(-static_cast<double>(0.0173f) * static_cast<double>(t - y)) *
                            leached * static_cast<double>(1.7f) / 101.0;
      direct[t] = static_cast<float>(static_cast<double>(direct[t]) + amount);
    }
  }
  for (int t = 0; t <= 200; ++t) {
    ASSERT_EQ(release->aquifer_arrival[1][t], direct[t]) << t;
    ASSERT_EQ(release->aquifer_arrival[2][t], direct[t]) << t;
  }
}

// The grouped booking against the direct formula, part by part, to the bit: steps that
// gather many parts in one year (0, 0.01, 0.3) or none (1.37, -0.8), parts clamped to year
// 1, parts past the horizon (some of them, or all of them in the first years), and yearly
// amounts so small beside the cell that the sum no longer changes it.
TEST_F(ArrivalFixture, GroupedPartsGiveTheDirectFormulaToTheBit) {
  struct Case {
    int line;
    float step;
    float lambda;
    int well_delay;
    int arrival_delay;
    int horizon;
  };
  const Case cases[] = {
      {__LINE__, 0.0f, 0.0173f, 7, 1, 200},   {__LINE__, 0.01f, 0.05f, 3, 0, 150},
      {__LINE__, 0.3f, 0.0173f, 0, 0, 120},   {__LINE__, 1.37f, 2.3e-6f, 0, 2, 180},
      {__LINE__, -0.8f, 0.0173f, 60, 0, 200}, {__LINE__, 2.5f, 0.0f, 10, 0, 90},
      {__LINE__, 1.5f, 0.01f, 230, 0, 200},   {__LINE__, -3.0f, 0.01f, 120, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    release = std::make_unique<ReleaseState>();
    slots.decay_constant[1] = c.lambda;
    transport->arrival_spread_step[1] = c.step;
    transport->boundary_well_delay[1] = c.well_delay;
    transport->boundary_decay_factor[1] = 0.83f;
    deck.arrival_delay = c.arrival_delay;
    deck.simulation_years = c.horizon;
    auto leached = [](int y) { return y % 5 == 1 ? 7.0e6f : 3.0e-4f * static_cast<float>(y); };
    PerYear<float> direct{};
    for (int y = 1; y <= c.horizon; ++y) {
      release->leached_to_aquifer[1] = leached(y);
      spread(1, y);
      for (int i = 1; i <= 101; ++i) {
        const float u = static_cast<float>(i) - (101.0f + 1.0f) * 0.5f;
        const int j = static_cast<int>(u * c.step + 0.5f);
        long long t = c.arrival_delay + j + y + c.well_delay;
        if (t < 1) t = 1;
        if (t > c.horizon) continue;
        const double amount =
            std::exp(-static_cast<double>(c.lambda) * static_cast<double>(t - y)) *
            static_cast<double>(leached(y)) * static_cast<double>(0.83f) / 101.0;
        direct[t] = static_cast<float>(static_cast<double>(direct[t]) + amount);
      }
    }
    for (int t = 0; t <= kMaxYears; ++t) ASSERT_EQ(cells()[t], direct[t]) << t;
  }
}

}  // namespace
}  // namespace kem
