// The transport pass's concentrations: withdrawal by wells and stream, the carry-forward
// of the arrival cells, the millennium bins, the air over the site and the basement.
#include "exposure/environmental_concentrations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ground/millennium_bin.h"
#include "transport/daughter_ingrowth.h"
#include "transport/transport_tables.h"

namespace kem {
namespace {

struct WaterFixture : testing::Test {
  DeckValues deck;
  SlotTable slots;
  std::unique_ptr<TransportState> transport = std::make_unique<TransportState>();
  std::unique_ptr<ReleaseState> release = std::make_unique<ReleaseState>();
  std::unique_ptr<ConcentrationState> conc = std::make_unique<ConcentrationState>();
  std::unique_ptr<RunningSums> sums = std::make_unique<RunningSums>();

  void SetUp() override {
    deck.simulation_years = 10000;
    deck.onsite_population = 2.0f;
    deck.local_population = 10.0f;
    transport->stream_flow_rate = 1.0e6f;
    slots.nuclide_count = 1;
    slots.slot_count = 1;
    transport->boundary_dilution_volume = 1000.0f;
    transport->local_dilution_volume = 2000.0f;
    transport->well_demand_per_person = 1.0f;
    transport->stream_demand_per_person = 1.0f;
    transport->stream_decay_factor[1] = 1.0f;
    transport->stream_travel_decay[1] = 1.0f;
  }
  float& cell(int t) { return release->aquifer_arrival[1][static_cast<std::size_t>(t)]; }
};

TEST_F(WaterFixture, BoundaryWellTakesAtMostTheArrival) {
  struct Row {
    int line;
    float demand, expected_conc, expected_pumped;
  };
  const Row rows[] = {
      // 0.01 Bq/m^3 would draw 12 Bq of 10: the residents take all 10 Bq.
      {__LINE__, 600.0f, 10.0f / 1200.0f, 10.0f},
      {__LINE__, 1.0f, 0.01f, 0.01f * 2.0f * 1.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    SetUp();
    sums = std::make_unique<RunningSums>();
    transport->well_demand_per_person = r.demand;
    cell(5) = 10.0f;
    boundary_well_step(1, 5, deck, *transport, *release, *conc, *sums);
    EXPECT_FLOAT_EQ(conc->onsite_well_conc[1], r.expected_conc);
    EXPECT_FLOAT_EQ(sums->pumped_from_wells[1], r.expected_pumped);
    EXPECT_FLOAT_EQ(cell(5), 10.0f - r.expected_pumped);
  }
}

// The population well draws on the cell the carry-forward wrote, with the same clamp as
// the boundary well, and draws nothing when nobody draws (no division by that demand).
TEST_F(WaterFixture, PopulationWellTakesAtMostTheArrival) {
  struct Row {
    int line;
    float population, demand, expected_conc, expected_pumped;
  };
  const Row rows[] = {
      // 10 Bq in 1000 m^3 would give 2 people drawing 600 m^3 each 12 Bq: they take 10.
      {__LINE__, 2.0f, 600.0f, 10.0f / 1200.0f, 10.0f},
      {__LINE__, 2.0f, 1.0f, 0.01f, 0.01f * 2.0f * 1.0f},
      {__LINE__, 0.0f, 600.0f, 0.01f, 0.0f},
      {__LINE__, 2.0f, 0.0f, 0.01f, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    SetUp();
    release = std::make_unique<ReleaseState>();
    sums = std::make_unique<RunningSums>();
    transport->local_dilution_volume = 1000.0f;
    transport->boundary_well_delay[1] = 2;
    transport->local_well_delay[1] = 3;
    deck.local_population = r.population;
    transport->well_demand_per_person = r.demand;
    cell(5) = 10.0f;  // read in year 2 + 3 + 5
    ASSERT_TRUE(local_well_step(1, 10, deck, *transport, slots, *release, *conc, *sums));
    EXPECT_FLOAT_EQ(conc->local_well_conc[1], r.expected_conc);
    EXPECT_FLOAT_EQ(sums->pumped_from_wells[1], r.expected_pumped);
    EXPECT_FLOAT_EQ(cell(5), 10.0f - r.expected_pumped);
  }
}

TEST_F(WaterFixture, BoundaryWaterReachesTheStreamUnlessSwitchedOffOrAllPumped) {
  struct Row {
    int line;
    int stream_switch;
    float demand, expected;
  };
  const Row rows[] = {
      {__LINE__, 0, 1.0f, 7.0f + 3.0f},
      {__LINE__, 1, 1.0f, 3.0f},     // switched off
      {__LINE__, 0, 1000.0f, 3.0f},  // demand equals the dilution volume
      {__LINE__, 0, 5000.0f, 3.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    deck.stream_discharge_switch = r.stream_switch;
    transport->well_demand_per_person = r.demand;
    cell(5) = 7.0f;
    release->stream_input_onsite[1] = 3.0f;
    aquifer_discharge_to_stream(1, 5, deck, *transport, *release);
    EXPECT_FLOAT_EQ(release->stream_input_onsite[1], r.expected);
  }
}

TEST_F(WaterFixture, StreamWithdrawalsAreClampedAndGuarded) {
  // Onsite: S = 1 Bq in 1e6 m^3; 2 people drawing 1e6 m^3 each would take 2 Bq.
  transport->stream_demand_per_person = 1.0e6f;
  release->stream_input_onsite[1] = 1.0f;
  onsite_stream_step(1, deck, *transport, *release, *conc, *sums);
  EXPECT_FLOAT_EQ(conc->onsite_stream_conc[1], 1.0f / 1.0e6f / 2.0f);
  EXPECT_EQ(release->stream_input_local[1], 0.0f);
  EXPECT_FLOAT_EQ(sums->pumped_from_stream[1], 1.0f);
  // Nobody on site: nothing drawn, no division by the zero demand.
  deck.onsite_population = 0.0f;
  release->stream_input_onsite[1] = 1.0f;
  onsite_stream_step(1, deck, *transport, *release, *conc, *sums);
  EXPECT_FLOAT_EQ(conc->onsite_stream_conc[1], 1.0e-6f);
  EXPECT_FLOAT_EQ(release->stream_input_local[1], 1.0f);
}

TEST_F(WaterFixture, ReleaseFromTheBasinIsBookedByMillennium) {
  struct Row {
    int line, year, bin;
  };
  const Row rows[] = {{__LINE__, 1, 1},
                      {__LINE__, 1000, 1},
                      {__LINE__, 1001, 2},
                      {__LINE__, 9999, 10},
                      {__LINE__, 10000, 10}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    sums = std::make_unique<RunningSums>();
    release->stream_input_local[1] = 4.0f;
    deck.local_population = 0.0f;
    local_stream_step(1, r.year, deck, *transport, slots, *release, *conc, *sums);
    for (int b = 1; b <= kBins; ++b) {
      EXPECT_EQ(sums->millennium_release[1][b], b == r.bin ? 4.0 : 0.0) << b;
      EXPECT_EQ(sums->millennium_release_dnie[1][b], b == r.bin ? 4.0 : 0.0) << b;
    }
    EXPECT_FLOAT_EQ(sums->released_from_basin[1], 4.0f);
  }
  // A stream drawn beyond its flow releases nothing from the basin.
  sums = std::make_unique<RunningSums>();
  deck.local_population = 10.0f;
  transport->stream_demand_per_person = 2.0e5f;  // 2e6 m^3 of a 1e6 m^3 flow
  release->stream_input_local[1] = 4.0f;
  local_stream_step(1, 5, deck, *transport, slots, *release, *conc, *sums);
  EXPECT_EQ(sums->millennium_release[1][1], 0.0);
  EXPECT_EQ(sums->released_from_basin[1], 0.0f);
  EXPECT_EQ(release->stream_input_local[1], 0.0f);  // all of it was drawn
}

TEST(MillenniumBin, YearsToBins) {
  struct Row {
    int line;
    long long t;
    int bin;
  };
  const Row rows[] = {{__LINE__, 1, 1},      {__LINE__, 1000, 1},         {__LINE__, 1001, 2},
                      {__LINE__, 10000, 10}, {__LINE__, 10001, 11},       {__LINE__, -1, 11},
                      {__LINE__, 0, 1},      {__LINE__, 3000000000LL, 11}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(millennium_bin(r.t), r.bin);
  }
}

TEST_F(WaterFixture, CarryForwardFeedsThePopulationWellLater) {
  slots.decay_constant[1] = 0.1f;
  transport->boundary_well_delay[1] = 3;
  transport->local_well_delay[1] = 4;
  deck.simulation_years = 100;
  cell(10) = 8.0f;
  build_transport_tables(deck, slots, *transport);  // the decay over the delay, once a run
  boundary_well_carry_forward(1, 10, deck, *transport, slots, *release, *sums);
  const float carried = std::exp(-0.1f * 4.0f) * 8.0f;
  EXPECT_EQ(cell(7), carried);
  EXPECT_EQ(cell(10), 8.0f);  // the current cell keeps its remainder
  // Four years later the population well reads that cell.
  EXPECT_FALSE(local_well_step(1, 7, deck, *transport, slots, *release, *conc, *sums));
  EXPECT_TRUE(local_well_step(1, 14, deck, *transport, slots, *release, *conc, *sums));
  EXPECT_FLOAT_EQ(conc->local_well_conc[1], carried / 2000.0f);
  EXPECT_FLOAT_EQ(cell(7), carried - carried / 2000.0f * 10.0f);
}

TEST_F(WaterFixture, WaterArrivingAfterTheHorizonIsBookedWhereItArrives) {
  slots.decay_constant[1] = 0.01f;
  transport->boundary_well_delay[1] = 0;
  transport->local_well_delay[1] = 30;
  transport->stream_delay[1] = 40;
  transport->stream_decay_factor[1] = 0.5f;
  struct Row {
    int line, horizon, year, bin;
  };
  const Row rows[] = {
      {__LINE__, 100, 90, 1},       // arrives in year 160
      {__LINE__, 10000, 9990, 11},  // in year 10060: beyond year 10000
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    sums = std::make_unique<RunningSums>();
    deck.simulation_years = r.horizon;
    cell(r.year) = 6.0f;
    boundary_well_carry_forward(1, r.year, deck, *transport, slots, *release, *sums);
    const double booked = sums->millennium_release[1][r.bin];
    if (r.bin == kBins) {
      const float e = std::exp(-static_cast<float>(10000 - r.year) * 0.01f);
      EXPECT_EQ(booked, static_cast<double>(e) * 6.0 * 0.5);
    } else {
      const float e = std::exp(-static_cast<float>(70) * 0.01f);
      EXPECT_EQ(booked, static_cast<double>(e) * 6.0 * 0.5);
      EXPECT_EQ(sums->millennium_release_dnie[1][r.bin], booked);
    }
    EXPECT_EQ(cell(r.year), 6.0f);
  }
}

struct AirFixture : testing::Test {
  DeckValues deck;
  std::unique_ptr<TransportState> transport = std::make_unique<TransportState>();
  std::unique_ptr<Layers> layers = std::make_unique<Layers>();
  std::unique_ptr<ReleaseState> release = std::make_unique<ReleaseState>();
  std::unique_ptr<ConcentrationState> conc = std::make_unique<ConcentrationState>();
  std::unique_ptr<RunningSums> sums = std::make_unique<RunningSums>();
  void SetUp() override {
    deck.contaminated_area = 100.0f;
    deck.length_parallel = 10.0f;
    deck.site_width = 10.0f;
    deck.wind_speed = 2.0f;
    deck.gravitational_fall_velocity = 0.001f;
    deck.soil_bulk_density = 1.5f;
    deck.active_layer_soil_mass = 15000.0f;
    deck.mechanical_dust_loading = 1.0e-4f;
    deck.wind_toward_population_fraction = 0.25f;
    deck.residence_start_year = 5;
    transport->particulate_exposure_factor = 1.0e-3f;
    layers->geometry = {0.1f, 0.0f, 0.0f, 0.1f};
    layers->dissolved_inventory[1][1] = 15000.0f;
    conc->surface_soil_conc[1] = 1.0f;
  }
};

TEST_F(AirFixture, NoDustAndNoLocalAirUpToTheResidenceStart) {
  nuclide_air_concentrations(1, 5, 1.0e-9f, deck, *transport, *layers, *release, *conc, *sums);
  const float r = release->atmospheric_release_rate[1];
  EXPECT_GT(r, 0.0f);
  EXPECT_FLOAT_EQ(conc->onsite_air_conc[1], r * 10.0f / 2.0f / 2.0f / 100.0f);
  EXPECT_EQ(conc->local_air_conc[1], 0.0f);
  const float before = conc->onsite_air_conc[1];
  conc->surface_soil_conc[1] = 1.0f;
  nuclide_air_concentrations(1, 6, 1.0e-9f, deck, *transport, *layers, *release, *conc, *sums);
  EXPECT_FLOAT_EQ(conc->onsite_air_conc[1], before + 1.0f * 1.0e-4f * 0.001f);
  EXPECT_FLOAT_EQ(conc->local_air_conc[1], (1.0e-7f + r) * 0.25f * 1.0e-3f);
}

TEST_F(AirFixture, AirNeverTakesMoreThanTheSurfaceHolds) {
  layers->dissolved_inventory[1][1] = 1.0e-4f;  // far less than the dust would carry
  conc->surface_soil_conc[1] = 1.0e6f;
  nuclide_air_concentrations(1, 6, 0.0f, deck, *transport, *layers, *release, *conc, *sums);
  EXPECT_FLOAT_EQ(conc->onsite_air_conc[1], 1.0e-4f / 100.0f / 2.0f);
  EXPECT_EQ(conc->local_air_conc[1], 0.0f);
  EXPECT_EQ(layers->dissolved_inventory[1][1], 0.0f);
  EXPECT_EQ(conc->surface_soil_conc[1], 0.0f);
}

TEST(BasementSurface, DepthBeyondTheLayersCountsTheBottomLayerOnce) {
  DeckValues deck;
  deck.contaminated_area = 10.0f;
  auto layers = std::make_unique<Layers>();
  auto conc = std::make_unique<ConcentrationState>();
  auto sums = std::make_unique<RunningSums>();
  layers->geometry = {0.5f, 1.0f, 1.0f, 2.5f};
  layers->absorbing_inventory[1][1] = 100.0f;
  layers->solidified_inventory[2][1] = 200.0f;
  layers->metal_inventory[3][1] = 400.0f;
  struct Row {
    int line;
    float depth, expected;
  };
  const Row rows[] = {
      {__LINE__, 0.25f, (100.0f * 0.25f / 0.25f) / 10.0f},
      {__LINE__, 1.0f, (100.0f * 0.5f / 1.0f + 200.0f * 0.5f / 1.0f) / 10.0f},
      // 4 m: d3 = 2.5 m, not limited to the bottom layer's 1 m.
      {__LINE__, 4.0f,
       (100.0f * 0.5f / 4.0f + 200.0f * 1.0f / 4.0f + 400.0f * 2.5f / 4.0f) / 10.0f},
  };
  float sum = 0.0f;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    deck.basement_depth = r.depth;
    basement_surface_conc(1, deck, *layers, *conc, *sums);
    EXPECT_FLOAT_EQ(conc->basement_conc[1], r.expected);
    sum += conc->basement_conc[1];
    EXPECT_FLOAT_EQ(sums->basement_conc_sum[1], sum);
  }
}

}  // namespace
}  // namespace kem

namespace kem {
namespace {

// The risk-weighted activity of a chain grown from a pure parent at time zero, per unit
// of the parent's activity at t: the members' activities from the decay equations,
// integrated step by step (not the closed form the model uses), each weighted by its
// ingestion risk factor over the parent's.
double chain_equivalent(const std::vector<double>& lambda, const std::vector<double>& risk,
                        double t) {
  const std::size_t m = lambda.size();
  std::vector<long double> atoms(m, 0.0L);
  atoms[0] = 1.0L / static_cast<long double>(lambda[0]);
  auto rates = [&](const std::vector<long double>& n) {
    std::vector<long double> d(m);
    for (std::size_t k = 0; k < m; ++k) {
      d[k] = -static_cast<long double>(lambda[k]) * n[k];
      if (k > 0) d[k] += static_cast<long double>(lambda[k - 1]) * n[k - 1];
    }
    return d;
  };
  const int steps = static_cast<int>(t * 200.0);
  const long double h = static_cast<long double>(t) / steps;
  for (int s = 0; s < steps; ++s) {
    auto k1 = rates(atoms);
    std::vector<long double> y(m);
    for (std::size_t k = 0; k < m; ++k) y[k] = atoms[k] + h / 2 * k1[k];
    auto k2 = rates(y);
    for (std::size_t k = 0; k < m; ++k) y[k] = atoms[k] + h / 2 * k2[k];
    auto k3 = rates(y);
    for (std::size_t k = 0; k < m; ++k) y[k] = atoms[k] + h * k3[k];
    auto k4 = rates(y);
    for (std::size_t k = 0; k < m; ++k) atoms[k] += h / 6 * (k1[k] + 2 * k2[k] + 2 * k3[k] + k4[k]);
  }
  long double weighted = 0.0L;
  for (std::size_t k = 0; k < m; ++k)
    weighted += static_cast<long double>(lambda[k]) * atoms[k] *
                static_cast<long double>(risk[k] / risk[0]);
  return static_cast<double>(weighted / (static_cast<long double>(lambda[0]) * atoms[0]));
}

// What leaves the basin in year y has aged arrival_delay + y years since time zero,
// whatever groundwater paths lie behind it: weighted by its in-growth factor it is the
// risk-weighted activity of the chain grown from it, for chains whose daughters outlive
// the parent (the factor's exponent stays below its cap of 50 in these years).
TEST_F(WaterFixture, BasinReleaseOfAChainParentWeighsTheChainGrownSinceTimeZero) {
  struct Row {
    int line;
    const char* name;
    std::vector<double> lambda;  // 1/yr
    std::vector<double> risk;    // ingestion, relative use only
    int year;
  } rows[] = {
      {__LINE__, "PU-241  ", {0.0481, 0.0016, 3.24e-07}, {1.19e-10, 7.39e-09, 6.65e-09}, 20},
      {__LINE__, "PU-241  ", {0.0481, 0.0016, 3.24e-07}, {1.19e-10, 7.39e-09, 6.65e-09}, 150},
      {__LINE__, "PU-241  ", {0.0481, 0.0016, 3.24e-07}, {1.19e-10, 7.39e-09, 6.65e-09}, 900},
      {__LINE__,
       "CM-244  ",
       {0.0383, 0.000106, 2.96e-08, 4.93e-11},
       {4.66e-09, 7.11e-09, 6.99e-10, 5.61e-10},
       5},
      {__LINE__,
       "CM-244  ",
       {0.0383, 0.000106, 2.96e-08, 4.93e-11},
       {4.66e-09, 7.11e-09, 6.99e-10, 5.61e-10},
       300},
      {__LINE__,
       "CM-244  ",
       {0.0383, 0.000106, 2.96e-08, 4.93e-11},
       {4.66e-09, 7.11e-09, 6.99e-10, 5.61e-10},
       1200},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    sums = std::make_unique<RunningSums>();
    slots.nuclide_name[1].assign(r.name);
    assign_chains(slots);
    ASSERT_NE(slots.chain_index[1], 0);
    deck.local_population = 0.0f;
    deck.arrival_delay = 1;
    // Long groundwater paths, which the release has not been decayed over.
    transport->boundary_well_delay[1] = 40;
    transport->local_well_delay[1] = 15;
    transport->stream_delay[1] = 7;
    const float released = 8.4e5f;  // Bq
    release->stream_input_local[1] = released;
    local_stream_step(1, r.year, deck, *transport, slots, *release, *conc, *sums);
    const double expected =
        static_cast<double>(released) * chain_equivalent(r.lambda, r.risk, r.year + 1.0);
    EXPECT_NEAR(sums->millennium_release_dnie[1][millennium_bin(r.year)], expected,
                expected * 1e-4);
  }
}

}  // namespace
}  // namespace kem
