// The groundwater paths: dispersion factor, the initial transport table with its delays
// and warning, the decay factors over the delays, dilution volumes and water demands.
#include "transport/groundwater_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "transport/path_dispersion.h"
#include "transport/path_factors.h"

namespace kem {
namespace {

TEST(DispersionFactor, ExponentBands) {
  // With d = 0.6 m and w = 1 m/yr the exponent is (s - 1)^2 / 2, s = sqrt(1.2 x + 1).
  auto x_for = [](double e) {
    const double s = 1.0 + std::sqrt(2.0 * e);
    return static_cast<float>((s * s - 1.0) / 1.2);
  };
  struct Case {
    int line;
    float x;
    float expected;
    float tolerance;
  };
  for (const Case& c : {
           Case{__LINE__, 0.0f, 1.0f, 0.0f},                   // a stable nuclide
           Case{__LINE__, x_for(3.0), std::exp(3.0f), 1e-3f},  // e^E
           Case{__LINE__, x_for(6.9), std::exp(6.9f), 0.2f},
           Case{__LINE__, x_for(7.0), 1000.0f, 0.0f},  // not e^7 = 1096.6
           Case{__LINE__, x_for(40.0), 1000.0f, 0.0f},
       }) {
    SCOPED_TRACE(c.line);
    EXPECT_NEAR(dispersion_factor(c.x, 0.6f, 1.0f), c.expected, c.tolerance);
  }
}

// The factor is the steady one-dimensional advection-dispersion-decay solution over the
// plug-flow decay, exp(d/(2 alpha) (1 - sqrt(1 + 4 alpha x / w)) + x d / w) with the
// dispersivity alpha = 0.3 m: a pure number, the same whether the decay constant and the
// velocity are given per year or per second.
TEST(DispersionFactor, DimensionlessWhateverTheUnitOfTime) {
  struct Case {
    int line;
    float x;  // 1/yr
    float d;  // m
    float w;  // m/yr
  };
  constexpr double kSecondsPerYear = 3.156e7;
  for (const Case& c : {
           Case{__LINE__, 0.05f, 5.0f, 2.0f},
           Case{__LINE__, 0.5f, 5.0f, 10.0f},
           Case{__LINE__, 0.023f, 100.0f, 30.0f},
           Case{__LINE__, 3.0e-4f, 500.0f, 0.4f},
           Case{__LINE__, 0.2f, 20.0f, 0.25f},
       }) {
    SCOPED_TRACE(c.line);
    const double x = static_cast<double>(c.x), d = static_cast<double>(c.d),
                 w = static_cast<double>(c.w), alpha = 0.3;
    const double e = d / (2 * alpha) * (1 - std::sqrt(1 + 4 * alpha * x / w)) + x * d / w;
    const double expected = e > 6.93 ? 1000.0 : (e > 0 ? std::exp(e) : 1.0);
    const float per_year = dispersion_factor(c.x, c.d, c.w);
    const float per_second = dispersion_factor(static_cast<float>(x / kSecondsPerYear), c.d,
                                               static_cast<float>(w / kSecondsPerYear));
    EXPECT_NEAR(per_year, expected, expected * 1e-4);
    EXPECT_NEAR(per_second, expected, expected * 1e-4);
  }
}

// One site for the table: kd 0 everywhere unless a test sets it, so that the travel
// times are plain distances over velocities.
struct PathFixture : ::testing::Test {
  DeckValues deck;
  SlotTable slots;
  WaterState water;
  TransportState transport;
  records::OutputUnit report;
  records::OutputUnit results;

  void SetUp() override {
    deck.simulation_years = 100;
    deck.contaminated_area = 400.0f;
    deck.length_parallel = 20.0f;
    deck.groundwater_velocity = 1.0f;
    deck.density_below_waste = 1.6f;
    deck.porosity_below_waste = 0.4f;
    deck.soil_bulk_density = 1.5f;
    deck.aquifer_porosity = 0.3f;
    water.degree_of_saturation = 1.0f;
    water.vertical_water_velocity = 1.0f;
    deck.waste_to_aquifer_distance = 5.0f;
    deck.boundary_well_distance = 100.0f;
    deck.local_well_distance = 300.0f;
    deck.well_to_stream_distance = 500.0f;
    slots.nuclide_count = 1;
    slots.slot_count = 1;
    slots.nuclide_name[1].assign("TC-99");
    slots.decay_constant[1] = 0.0f;
  }
  void add_nuclide(const char* name, float decay_constant) {
    const int n = ++slots.nuclide_count;
    slots.slot_count = n;
    slots.nuclide_name[n].assign(name);
    slots.decay_constant[n] = decay_constant;
  }
  static bool warned(const records::OutputUnit& unit) {
    return unit.buffer().find(
               "RADIONUCLIDE BREAKTHROUGH TIME IS ONLY SLIGHTLY GREATER THAN "
               "SIMULATION TIME AND LEADING EDGE OF PULSE MAY BE MISSED") != std::string::npos;
  }
};

TEST_F(PathFixture, BreakthroughWarningJustAfterTheLastYear) {
  struct Case {
    int line;
    float vertical_distance;  // breakthrough = 100 + this
    bool warning;
  };
  for (const Case& c : {Case{__LINE__, 5.0f, true}, Case{__LINE__, 0.0f, false},
                        Case{__LINE__, 15.0f, false}, Case{__LINE__, 9.9f, true}}) {
    SCOPED_TRACE(c.line);
    deck.waste_to_aquifer_distance = c.vertical_distance;
    transport = TransportState{};
    records::OutputUnit table;
    write_initial_transport_table(deck, water, slots, transport, table, results);
    EXPECT_EQ(transport.breakthrough_warning, c.warning);
    EXPECT_EQ(warned(table), c.warning);
  }
}

TEST_F(PathFixture, WarningIsWrittenOnceAfterTheTable) {
  add_nuclide("I-129", 0.0f);
  write_initial_transport_table(deck, water, slots, transport, report, results);
  const std::string& text = report.buffer();
  const auto first = text.find("RADIONUCLIDE BREAKTHROUGH");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.find("RADIONUCLIDE BREAKTHROUGH", first + 1), std::string::npos);
  EXPECT_GT(first, text.find(" I-129   "));
  EXPECT_EQ(text.substr(first - 9),
            "\r\n\r\n     RADIONUCLIDE BREAKTHROUGH TIME IS ONLY SLIGHTLY GREATER "
            "THAN SIMULATION TIME AND LEADING EDGE OF PULSE MAY BE MISSED\r\n");
}

TEST_F(PathFixture, DelaysRoundHalfUp) {
  struct Case {
    int line;
    float local_distance;
    float stream_distance;
    int local_delay;
    int stream_delay;
  };
  for (const Case& c : {Case{__LINE__, 2.5f, 2.49f, 3, 2}, Case{__LINE__, 0.0f, 0.5f, 0, 1},
                        Case{__LINE__, 7.0f, 1.0e12f, 7, 1000000000}}) {
    SCOPED_TRACE(c.line);
    deck.local_well_distance = c.local_distance;
    deck.well_to_stream_distance = c.stream_distance;
    write_initial_transport_table(deck, water, slots, transport, report, results);
    EXPECT_EQ(transport.local_well_delay[1], c.local_delay);
    EXPECT_EQ(transport.stream_delay[1], c.stream_delay);
    EXPECT_EQ(transport.boundary_well_delay[1], 105);
  }
}

TEST_F(PathFixture, RetardationsAndTheRow) {
  slots.kd[1][3] = 2.0f;  // vertical
  slots.kd[1][4] = 0.6f;  // aquifer
  water.degree_of_saturation = 0.5f;
  write_initial_transport_table(deck, water, slots, transport, report, results);
  // Half saturation doubles the sorption part: 1 + 2 (2 x 1.6 / 0.4) = 17.
  const float rh = 0.6f * 1.5f / 0.3f + 1.0f;  // 4
  EXPECT_EQ(report.buffer().substr(report.buffer().find(" TC-99")),
            " TC-99       1.7000E+01   8.5000E+01   1.0000E+00   4.0000E+00   4.0000E+02"
            "   1.0000E+00   1.0000E+00   4.8500E+02   1.2000E+03\r\n");
  EXPECT_EQ(results.buffer(),
            "\t 1.70000E+01\t 8.50000E+01\t 1.00000E+00\t 4.00000E+00\t 4.00000E+02\t 1.00000E+00"
            "\t 1.00000E+00\t 4.85000E+02\t 1.20000E+03\r\n");
  EXPECT_FLOAT_EQ(transport.arrival_spread_step[1], 400.0f / (101.0f * 20.0f * 1.0f) * rh);
  EXPECT_EQ(transport.boundary_well_delay[1], 485);
  EXPECT_EQ(transport.local_well_delay[1], 1200);
  EXPECT_EQ(transport.stream_delay[1], 2000);
}

TEST_F(PathFixture, DispersionAppliesOnlyToShortPathsOfLongLivedNuclides) {
  slots.decay_constant[1] = 0.05f;  // fifty half-lives: 693 years
  write_initial_transport_table(deck, water, slots, transport, report, results);
  // Vertical 5 years and horizontal 100 years: both within the 100 simulated years.
  const float fv = dispersion_factor(0.05f, 5.0f, 1.0f);
  const float fh = dispersion_factor(0.05f, 100.0f, 1.0f);
  EXPECT_GT(fh, 1.0f);
  EXPECT_EQ(transport.boundary_decay_factor[1], fh * fv);
  // The stream path (500 years) is judged against 1000 years, not the run's length.
  EXPECT_EQ(transport.stream_decay_factor[1], dispersion_factor(0.05f, 500.0f, 1.0f));

  // A shorter-lived nuclide: 50 half-lives (69 years) are shorter than the paths.
  transport = TransportState{};
  slots.decay_constant[1] = 0.5f;
  write_initial_transport_table(deck, water, slots, transport, report, results);
  EXPECT_EQ(transport.boundary_decay_factor[1], dispersion_factor(0.5f, 5.0f, 1.0f));
  EXPECT_EQ(transport.stream_decay_factor[1], 1.0f);
}

TEST_F(PathFixture, DispersionOnlyWithinTheRunAndFiftyHalfLives) {
  // kd 0 and velocities of 1 m/yr: every travel time is its distance in years. The
  // vertical and boundary paths are judged against the run's length, the stream path
  // against 1000 years, all three against fifty half-lives (34.65 / lambda).
  struct Case {
    int line;
    int years;
    float lambda;
    float vertical;  // m
    float boundary;  // m
    float stream;    // m
    bool vertical_disperses;
    bool boundary_disperses;
    bool stream_disperses;
  };
  for (const Case& c : {
           Case{__LINE__, 100, 0.05f, 5.0f, 100.0f, 500.0f, true, true, true},
           Case{__LINE__, 99, 0.05f, 5.0f, 100.0f, 500.0f, true, false, true},  // 100 > 99 years
           Case{__LINE__, 100, 0.05f, 101.0f, 10.0f, 600.0f, false, true, true},
           Case{__LINE__, 100, 0.05f, 5.0f, 10.0f, 700.0f, true, true, false},  // 693 = 50 t1/2
           Case{__LINE__, 100, 0.03f, 5.0f, 10.0f, 1000.0f, true, true, true},
           Case{__LINE__, 100, 0.03f, 5.0f, 10.0f, 1001.0f, true, true, false},   // beyond 1000
           Case{__LINE__, 5000, 0.03f, 5.0f, 1154.0f, 900.0f, true, true, true},  // 1155 = 50 t1/2
           Case{__LINE__, 5000, 0.03f, 5.0f, 1156.0f, 900.0f, true, false, true},
       }) {
    SCOPED_TRACE(c.line);
    deck.simulation_years = c.years;
    deck.waste_to_aquifer_distance = c.vertical;
    deck.boundary_well_distance = c.boundary;
    deck.well_to_stream_distance = c.stream;
    slots.decay_constant[1] = c.lambda;
    transport = TransportState{};
    write_initial_transport_table(deck, water, slots, transport, report, results);
    const float fv = c.vertical_disperses ? dispersion_factor(c.lambda, c.vertical, 1.0f) : 1.0f;
    const float fh = c.boundary_disperses ? dispersion_factor(c.lambda, c.boundary, 1.0f) : 1.0f;
    const float fs = c.stream_disperses ? dispersion_factor(c.lambda, c.stream, 1.0f) : 1.0f;
    EXPECT_GT(dispersion_factor(c.lambda, c.boundary, 1.0f), 1.0f);  // the limits decide
    EXPECT_EQ(transport.boundary_decay_factor[1], fh * fv);
    EXPECT_EQ(transport.stream_decay_factor[1], fs);
  }
}

TEST_F(PathFixture, TravelTimesBelowZeroGiveNoDelay) {
  // A negative distance on the deck makes a travel time below zero (or minus infinity); no
  // delay may point before the release, where later years' cells lie beyond the horizon.
  struct Case {
    int line;
    float kd_aquifer;  // 0: retardation 1; 0.2: retardation 2
    float vertical;
    float local;
    float stream;
    int boundary_delay;
    int local_delay;
    int stream_delay;
  };
  for (const Case& c : {
           Case{__LINE__, 0.0f, -200.0f, -3.0f, -0.4f, 0, 0, 0},  // breakthrough 100 - 200
           Case{__LINE__, 0.0f, -99.0f, -1.0e30f, 0.4f, 1, 0, 0},
           Case{__LINE__, 0.2f, 5.0f, -1.0f, -3.0e38f, 205, 0, 0},  // -6e38 is -infinity
       }) {
    SCOPED_TRACE(c.line);
    deck.waste_to_aquifer_distance = c.vertical;
    deck.local_well_distance = c.local;
    deck.well_to_stream_distance = c.stream;
    slots.kd[1][4] = c.kd_aquifer;
    transport = TransportState{};
    write_initial_transport_table(deck, water, slots, transport, report, results);
    EXPECT_EQ(transport.boundary_well_delay[1], c.boundary_delay);
    EXPECT_EQ(transport.local_well_delay[1], c.local_delay);
    EXPECT_EQ(transport.stream_delay[1], c.stream_delay);
  }
}

TEST_F(PathFixture, StillWaterBelowTheWaste) {
  water.vertical_water_velocity = 0.0f;
  add_nuclide("I-129", 0.0f);
  write_initial_transport_table(deck, water, slots, transport, report, results);
  // The first nuclide never arrives: the delay is held at 1e9 years.
  EXPECT_EQ(transport.boundary_well_delay[1], 1000000000);
  EXPECT_NE(report.buffer().find(" TC-99       1.0000E+00   1.0000E+20"), std::string::npos);
  // The second one travels at 1e-7 m/yr: 5 / 1e-7 = 5e7 years.
  EXPECT_NE(report.buffer().find(" I-129       1.0000E+00   5.0000E+07"), std::string::npos);
}

TEST_F(PathFixture, RadonSlotsHaveNoRowAndNoPath) {
  slots.nuclide_name[1].assign("RA-226");
  slots.decay_constant[1] = 4.33e-4f;
  slots.radon_group = true;
  slots.slot_count = 7;
  for (int n = 2; n <= 7; ++n) {
    slots.nuclide_name[n].assign("RN-222");
    slots.decay_constant[n] = 66.5786f;
    slots.residual_conversion_factor[n] = 3.0f;
    transport.boundary_well_delay[n] = 9;
    transport.stream_decay_factor[n] = 9.0f;
  }
  write_initial_transport_table(deck, water, slots, transport, report, results);
  EXPECT_EQ(report.buffer().find("RN-222"), std::string::npos);
  for (int n = 2; n <= 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(transport.boundary_well_delay[n], 0);
    EXPECT_EQ(transport.stream_decay_factor[n], 0.0f);
    EXPECT_EQ(slots.residual_conversion_factor[n], 0.0f);
  }
  EXPECT_EQ(slots.residual_conversion_factor[7], 3.0f);  // the radon total slot is no path

  derive_path_decay_factors(slots, transport);
  EXPECT_FLOAT_EQ(transport.annual_decay_factor[2], std::exp(-66.5786f));
  EXPECT_EQ(transport.total_decay_factor[2], 1.0f);  // zero delays
  EXPECT_EQ(transport.stream_travel_decay[2], 1.0f);
}

TEST(PathDecayFactors, OverTheDelays) {
  SlotTable slots;
  slots.nuclide_count = 4;
  slots.slot_count = 4;
  TransportState transport;
  const float lambda[] = {0.0f, 0.0f, 0.01f, 0.01f, 0.5f};
  for (int n = 1; n <= 4; ++n) slots.decay_constant[n] = lambda[n];
  // Slot 1: stable. Slot 2: 10 + 20 + 30 years. Slot 3: three delays of 1e9 years (no
  // overflow of the sum). Slot 4: a stream delay of 200 years at 0.5/yr.
  transport.boundary_well_delay = {0, 1000000000, 10, 1000000000, 1};
  transport.stream_delay = {0, 1000000000, 20, 1000000000, 200};
  transport.local_well_delay = {0, 1000000000, 30, 1000000000, 1};
  derive_path_decay_factors(slots, transport);
  EXPECT_EQ(transport.annual_decay_factor[1], 1.0f);
  EXPECT_EQ(transport.total_decay_factor[1], 1.0f);
  EXPECT_EQ(transport.stream_travel_decay[1], 1.0f);
  EXPECT_FLOAT_EQ(transport.annual_decay_factor[2], std::exp(-0.01f));
  EXPECT_FLOAT_EQ(transport.total_decay_factor[2], std::exp(-0.6f));
  EXPECT_FLOAT_EQ(transport.stream_travel_decay[2], std::exp(-0.2f));
  EXPECT_EQ(transport.total_decay_factor[3], 1.0e-20f);
  EXPECT_FLOAT_EQ(transport.stream_travel_decay[3], std::exp(-46.05f));
  EXPECT_FLOAT_EQ(transport.total_decay_factor[4], 1.0e-20f);  // 0.5 x 202 > 45
  EXPECT_FLOAT_EQ(transport.stream_travel_decay[4], std::exp(-46.05f));
}

TEST(DilutionAndDemands, PlumeWidthWaterUseAndTheRaisedStream) {
  DeckValues deck;
  deck.contaminated_area = 400.0f;
  deck.length_parallel = 20.0f;
  deck.boundary_well_distance = 10.0f;
  deck.local_well_distance = 100.0f;
  deck.aquifer_dispersion_angle = 0.2f;
  deck.aquifer_thickness = 5.0f;
  deck.groundwater_velocity = 10.0f;
  deck.aquifer_porosity = 0.3f;
  deck.stream_flow_rate = 1.0e6f;
  deck.onsite_population = 4.0f;
  deck.drinking_water_intake = 700.0f;
  deck.irrigated_fraction = 0.25f;
  deck.irrigation_rate = 0.0001f;

  TransportState transport;
  derive_dilution_and_demands(deck, transport);  // no water drawn from the well
  const double half = std::tan(0.1);
  EXPECT_NEAR(transport.boundary_dilution_volume, (20.0 + 20.0 * half) * 5.0 * 10.0 * 0.3, 1e-2);
  EXPECT_NEAR(transport.local_dilution_volume, (20.0 + 200.0 * half) * 5.0 * 10.0 * 0.3, 1e-2);
  EXPECT_EQ(transport.well_demand_per_person, 0.0f);
  EXPECT_EQ(transport.stream_flow_rate, 1.0e6f + transport.boundary_dilution_volume);

  deck.stream_flow_rate = 1.0e6f;
  deck.irrigation_from_well = 0.5f;
  deck.drinking_from_well = 1.0f;
  deck.animal_water_from_well = 0.2f;
  deck.irrigation_from_stream = 0.5f;
  derive_dilution_and_demands(deck, transport);
  const double irrigation = 0.5 * 0.25 * 0.0001 * 39349920.0;  // litres a year
  EXPECT_NEAR(transport.well_demand_per_person, (irrigation + 700.0 + 0.2 * 15000.0) * 0.001, 1e-4);
  EXPECT_NEAR(transport.stream_demand_per_person, irrigation * 0.001, 1e-4);
  EXPECT_FLOAT_EQ(transport.stream_flow_rate, (1.0e6f + transport.boundary_dilution_volume) -
                                                  4.0f * transport.well_demand_per_person);

  // Wells that take more than the aquifer carries leave the stream as it is.
  deck.stream_flow_rate = 1.0e6f;
  deck.drinking_from_well = 1000.0f;
  derive_dilution_and_demands(deck, transport);
  EXPECT_EQ(transport.stream_flow_rate, 1.0e6f);
}

}  // namespace
}  // namespace kem
