// Vertical spread, source depletion and the two atmospheric exposure factors.
#include "transport/atmospheric_dispersion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "records/errors.h"
#include "transport/tabulated_functions.h"

namespace kem {
namespace {

// Pins the vertical spread of a plume and the exposure factors built on it. The tests follow the
// data upward: distance grid and vertical_spread, then running_integral and lagrange_interpolate,
// then source_depletion_factor, atmospheric_exposure_factor and derive_dispersion_factors.
// Expected values are formulas written out in double precision or a second pass through the lower
// functions, so a change in vertical_spread can also move results further down. From the exposure
// tests on, atmosphere_deck supplies a valid set of inputs and the tests alter the fields they are
// about. Grid and helper arrays are used from index 1.
TEST(DistanceGrid, HoldsTheFiftyDistancesWithoutOneHundred) {
  EXPECT_EQ(kDistanceGrid[1], 1.0f);
  EXPECT_EQ(kDistanceGrid[14], 50.0f);
  EXPECT_EQ(kDistanceGrid[15], 150.0f);
  EXPECT_EQ(kDistanceGrid[24], 1000.0f);
  EXPECT_EQ(kDistanceGrid[49], 80000.0f);
  EXPECT_EQ(kDistanceGrid[50], 100000.0f);
  for (int i = 2; i <= kDistanceGridSize; ++i) EXPECT_LT(kDistanceGrid[i - 1], kDistanceGrid[i]);
}

TEST(VerticalSpread, SchemesAgainstWorkedValues) {
  const double lx = std::log(1000.0);
  const double g4 = 0.098 * std::pow(1000.0, 0.889) / (1.0 + 0.00135 * std::pow(1000.0, 0.688));
  struct Case {
    // The row's own source line, handed to SCOPED_TRACE, so that a failure names the row and not
    // just the shared check in the loop.
    int line;
    int scheme;
    int stability;
    float z0;
    float x;
    double expected;
    double tolerance;
  };
  for (const Case& c : {
           // exp(-1.35 + 0.793 ln 1000 + 0.0022 (ln 1000)^2) / 2.15, about 32.05 m
           Case{__LINE__, 1, 4, 0.1f, 1000.0f,
                std::exp(-1.35 + 0.793 * lx + 0.0022 * lx * lx) / 2.15, 1e-3},
           Case{__LINE__, 1, 4, 0.1f, 1000.0f, 32.05, 0.01},
           Case{__LINE__, 0, 4, 0.1f, 1000.0f, 32.05, 0.01},  // below 1: scheme 1
           // 0.016 x / (1 + 0.0003 x), about 12.3 m
           Case{__LINE__, 3, 6, 0.1f, 1000.0f, 16.0 / 1.3, 1e-4},
           // at z0 = 0.1 the roughness row is taken as it stands: F = ln 2.72
           Case{__LINE__, 2, 4, 0.1f, 1000.0f, g4 * std::log(2.72), 1e-3},
           Case{__LINE__, 4, 4, 0.1f, 1000.0f, 0.14 * std::pow(1000.0, 0.727), 1e-3},
           Case{__LINE__, 5, 2, 0.1f, 1000.0f, 0.411 * std::pow(1000.0, 0.907), 1e-2},
           Case{__LINE__, 6, 5, 0.1f, 1000.0f, 1.93 * std::pow(1000.0, 0.465), 1e-3},
       }) {
    SCOPED_TRACE(c.line);
    const VerticalSpread spread = vertical_spread(c.x, c.scheme, c.stability, c.z0, 12000.0f, 2.0f);
    EXPECT_NEAR(spread.sigma_z, c.expected, c.tolerance);
  }
}

TEST(VerticalSpread, RoughnessAboveTheSeparatingLengthUsesTheOtherForm) {
  // z0 = 1 m is a table row: c1 = 7.37, d1 = -0.0957, c2 = 4290, d2 = -0.6.
  const double x = 2000.0;
  const double g = 0.0609 * std::pow(x, 0.895) / (1.0 + 0.00196 * std::pow(x, 0.684));
  // The first logarithm carries the factor and the second is a small correction. At 2000 m g is
  // about 40.5 and f is 1.270 + 0.022 = 1.292, which gives a spread of about 52.3 m.
  const double f =
      std::log(7.37 * std::pow(x, -0.0957)) + std::log(1.0 / (4290.0 * std::pow(x, -0.6)) + 1.0);
  EXPECT_NEAR(vertical_spread(2000.0f, 2, 5, 1.0f, 12000.0f, 2.0f).sigma_z, g * f, 1e-3);
  // A tiny spread is raised to 1 m.
  EXPECT_EQ(vertical_spread(1.0f, 2, 6, 0.01f, 12000.0f, 2.0f).sigma_z, 1.0f);
}

TEST(VerticalSpread, TheLidBoundsTheSpread) {
  const float bounded = vertical_spread(100000.0f, 1, 1, 0.1f, 100.0f, 2.0f).sigma_z;
  // The cap is 2 x (100 - 1) / 2.15, about 92.1 m. At 100 km in class 1 the spread would be
  // larger, so the cap itself comes back.
  EXPECT_FLOAT_EQ(bounded, 2.0f * (100.0f - 0.5f * 2.0f) / 2.15f);
}

TEST(VerticalSpread, GridPositionCountsTheDistancesBelow) {
  struct Case {
    int line;
    float x;
    int expected;
  };
  // A distance equal to a grid entry does not count as below: 1000 m is entry 24, so x = 1000
  // gives 23 and 1000.5 gives 24. The result is held between 1 and 49, so an entry after it exists
  // even for x below or beyond the grid.
  for (const Case& c :
       {Case{__LINE__, 0.5f, 1}, Case{__LINE__, 1.0f, 1}, Case{__LINE__, 2.0f, 1},
        Case{__LINE__, 2.5f, 2}, Case{__LINE__, 1000.0f, 23}, Case{__LINE__, 1000.5f, 24},
        Case{__LINE__, 100000.0f, 49}, Case{__LINE__, 250000.0f, 49}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(vertical_spread(c.x, 1, 4, 0.1f, 12000.0f, 2.0f).grid_below, c.expected);
  }
}

TEST(VerticalSpread, NoTableEntryGivesNoNumber) {
  // A class outside 1 to 6 or a scheme above 6 has no coefficients to read, and NaN keeps that
  // apart from the zero spread checked last. atmospheric_exposure_factor treats both as undefined.
  for (const auto& [scheme, stability] :
       std::vector<std::pair<int, int>>{{1, 0}, {1, 7}, {3, -2}, {7, 4}, {12, 1}}) {
    SCOPED_TRACE(scheme * 100 + stability);
    EXPECT_TRUE(
        std::isnan(vertical_spread(500.0f, scheme, stability, 0.1f, 12000.0f, 2.0f).sigma_z));
  }
  // A combination the scheme does not cover has a zero coefficient.
  EXPECT_EQ(vertical_spread(500.0f, 5, 1, 0.1f, 12000.0f, 2.0f).sigma_z, 0.0f);
}

TEST(RunningIntegral, SimpsonOverPairsAndATrapezoidAtTheEnd) {
  // y = x^2 on unequal intervals: Simpson's rule is exact over each pair.
  const std::vector<float> x{0.0f, 0.0f, 1.0f, 3.0f, 4.0f, 7.0f};
  std::vector<float> y(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = x[i] * x[i];
  std::vector<float> s(x.size(), -1.0f);
  running_integral(x, y, 5, s);
  EXPECT_EQ(s[1], 0.0f);
  EXPECT_FLOAT_EQ(s[2], 0.5f);  // trapezoid over the first interval
  EXPECT_NEAR(s[3], 9.0f, 1e-5f);
  EXPECT_NEAR(s[4], 9.0f + 12.5f, 1e-5f);  // trapezoid on top of the pair
  // The second pair 3, 4, 7 is added to s[3] and not to s[4], so the trapezoid's excess (21.5
  // against 64 / 3) is not carried on: 9 + (343 - 27) / 3 = 114.33.
  EXPECT_NEAR(s[5], 343.0f / 3.0f, 1e-4f);
  // Without the refill s[3] would still hold 9 from the first run, and the last check could not
  // tell whether m = 2 stops the writing.
  std::fill(s.begin(), s.end(), -1.0f);
  running_integral(x, y, 2, s);
  EXPECT_FLOAT_EQ(s[2], 0.5f);
  EXPECT_EQ(s[3], -1.0f);  // nothing beyond m
}

TEST(LagrangeInterpolate, ExactAtNodesAndPolynomialBetween) {
  const std::vector<float> x{0.0f, 1.0f, 2.0f, 4.0f, 8.0f};
  std::vector<float> y(x.size());
  // y[0] stays 0 although the curve gives 0.1 there, so a result that gave weight to index 0 would
  // miss the expected value.
  for (std::size_t i = 1; i < x.size(); ++i) y[i] = 3.0f * x[i] * x[i] - x[i] + 0.1f;
  auto quadratic = [](float z) { return 3.0f * z * z - z + 0.1f; };
  struct Case {
    int line;
    float z;
    int points;
    float expected;
  };
  // Three points reproduce a quadratic whichever are picked, so the two-point rows are the ones
  // that show which nodes are used: at z = 3 the line from 2 to 4 gives (10.1 + 44.1) / 2 = 27.1
  // where the curve has 24.1.
  for (const Case& c : {
           Case{__LINE__, 2.0f, 3, quadratic(2.0f)},    // a node: its value exactly
           Case{__LINE__, 3.0f, 3, quadratic(3.0f)},    // through 1, 2, 4
           Case{__LINE__, 1.5f, 3, quadratic(1.5f)},    // through 1, 2, 4
           Case{__LINE__, 0.5f, 3, quadratic(0.5f)},    // lowest three
           Case{__LINE__, 10.0f, 3, quadratic(10.0f)},  // beyond: the last three
           Case{__LINE__, 3.0f, 2, 0.5f * (quadratic(2.0f) + quadratic(4.0f))},
           Case{__LINE__, 12.0f, 2, quadratic(8.0f) + (quadratic(8.0f) - quadratic(4.0f))},
       }) {
    SCOPED_TRACE(c.line);
    EXPECT_NEAR(lagrange_interpolate(c.z, x, y, 4, c.points), c.expected, 1e-3f);
  }
  EXPECT_EQ(lagrange_interpolate(4.0f, x, y, 4, 3), y[3]);
}

DeckValues atmosphere_deck() {
  DeckValues deck;
  deck.wind_speed = 4.0f;
  deck.release_height = 2.0f;
  // Zero means that no lid was given. atmospheric_exposure_factor then uses 12000 m, while
  // source_depletion_factor takes the lid as an argument, so the tests that call it directly pass
  // 12000 themselves.
  deck.mixing_height = 0.0f;
  deck.surface_roughness = 0.1f;
  deck.dispersion_option = 1;
  deck.stability_class = 4;
  deck.deposition_velocity = 0.01f;
  deck.gravitational_fall_velocity = 0.001f;
  deck.length_parallel = 40.0f;
  deck.boundary_well_distance = 20.0f;
  return deck;
}

TEST(AtmosphericExposureFactor, WithoutDepositionAndSettlingBothFactorsAgree) {
  DeckValues deck = atmosphere_deck();
  // With no deposition the depletion exponent is 0 and its factor 1, and with no fall velocity
  // nothing sets particles apart from gas, so the two results must be equal to the last bit.
  deck.deposition_velocity = 0.0f;
  deck.gravitational_fall_velocity = 0.0f;
  records::OutputUnit report;
  const float particulate =
      atmospheric_exposure_factor(800.0f, ReleaseType::particulate, deck, report);
  const float gaseous = atmospheric_exposure_factor(800.0f, ReleaseType::gaseous, deck, report);
  EXPECT_EQ(particulate, gaseous);
  EXPECT_EQ(deck.mixing_height, 0.0f);  // the deck stays as read: a zero lid counts as 12000 m
  // exp(-h^2 / 2 / sz^2) 2.032 / sz / x / u with h = 2 m
  const double sz =
      static_cast<double>(vertical_spread(800.0f, 1, 4, 0.1f, 12000.0f, 2.0f).sigma_z);
  EXPECT_NEAR(gaseous, std::exp(-4.0 / 2.0 / sz / sz) * 2.032 / sz / 800.0 / 4.0, 1e-9);
  EXPECT_EQ(report.buffer(), "");
}

TEST(AtmosphericExposureFactor, SettlingAndDepositionDepleteTheParticles) {
  DeckValues deck = atmosphere_deck();
  records::OutputUnit report;
  const float particulate =
      atmospheric_exposure_factor(800.0f, ReleaseType::particulate, deck, report);
  const float gaseous = atmospheric_exposure_factor(800.0f, ReleaseType::gaseous, deck, report);
  EXPECT_LT(particulate, gaseous);
  EXPECT_GT(particulate, 0.0f);
}

TEST(SourceDepletion, ShortDistanceIntegratesFromTheFirstGridPoint) {
  // At x <= 1 m the integral has the two points 1 m and x.
  DeckValues deck = atmosphere_deck();
  deck.mixing_height = 12000.0f;
  const float h = 1.5f;
  for (const float x : {0.5f, 1.0f}) {
    SCOPED_TRACE(x);
    const double s1 = static_cast<double>(vertical_spread(1.0f, 1, 4, 0.1f, 12000.0f, h).sigma_z);
    const double sx = static_cast<double>(vertical_spread(x, 1, 4, 0.1f, 12000.0f, h).sigma_z);
    // 1.5 repeats h and must change with it, just as 0.01 and 4.0 further down repeat the
    // deposition velocity and wind speed of atmosphere_deck.
    auto y = [](double s) { return std::exp(-0.5 * (1.5 / s) * (1.5 / s)) / s; };
    // One trapezoid between 1 m and x. At x = 1 the points coincide, the integral is 0 and the
    // expected factor is 1.
    const double integral = (y(s1) + y(sx)) * (static_cast<double>(x) - 1.0) / 2.0;
    EXPECT_NEAR(source_depletion_factor(h, x, deck.mixing_height, deck),
                std::exp(-(0.01 * 0.79785 / 4.0) * integral), 1e-6);
  }
}

TEST(SourceDepletion, FarBeyondTheGridUsesItsFirst49Distances) {
  DeckValues deck = atmosphere_deck();
  deck.mixing_height = 12000.0f;
  const float h = 0.0f;
  const float x = 150000.0f;
  std::vector<float> xs(51);
  std::vector<float> ys(51);
  std::vector<float> s(51);
  for (int j = 1; j <= 49; ++j) xs[j] = kDistanceGrid[j];
  // x takes the place of the grid's last entry, 100000 m, so the last interval runs from 80000 m
  // to 150000 m. With 50 points it is left over from the pairs and integrated as a trapezoid.
  xs[50] = x;
  for (int j = 1; j <= 50; ++j)
    ys[j] = 1.0f / vertical_spread(xs[j], 1, 4, 0.1f, 12000.0f, h).sigma_z;
  running_integral(xs, ys, 50, s);
  EXPECT_FLOAT_EQ(source_depletion_factor(h, x, deck.mixing_height, deck),
                  std::exp(-(0.01f * 0.79785f / 4.0f) * s[50]));
}

TEST(AtmosphericExposureFactor, InvalidCombinationsAreReported) {
  struct Case {
    int line;
    int scheme;
    int stability;
    bool stops;
    std::string report;
  };
  const std::string undefined = "\r\n*** ERROR :***  UNDEFINED ATMOSPHERIC DISPERSION FACTOR\r\n";
  for (const Case& c : {
           // Scheme 5 with class 1 or 5 and scheme 6 with class 6 are gaps inside the table, while
           // classes 0 and 7 lie outside it; both kinds get the message.
           Case{__LINE__, 5, 1, true, "  INVALID COMBINATION OF IT= 5AND IS= 1\r\n" + undefined},
           Case{__LINE__, 5, 5, true, "  INVALID COMBINATION OF IT= 5AND IS= 5\r\n" + undefined},
           Case{__LINE__, 6, 6, true, "  INVALID COMBINATION OF IT= 6AND IS= 6\r\n" + undefined},
           Case{__LINE__, 3, 0, true, "  INVALID COMBINATION OF IT= 3AND IS= 0\r\n" + undefined},
           Case{__LINE__, 3, 7, true, "  INVALID COMBINATION OF IT= 3AND IS= 7\r\n" + undefined},
           Case{__LINE__, 7, 3, true, undefined},  // no scheme 7: no message, no factor
           Case{__LINE__, 6, 5, false, ""},
           Case{__LINE__, 5, 6, false, ""},
       }) {
    SCOPED_TRACE(c.line);
    DeckValues deck = atmosphere_deck();
    deck.dispersion_option = c.scheme;
    deck.stability_class = c.stability;
    records::OutputUnit report;
    if (c.stops) {
      EXPECT_THROW(atmospheric_exposure_factor(500.0f, ReleaseType::particulate, deck, report),
                   FatalStop);
    } else {
      EXPECT_TRUE(std::isfinite(
          atmospheric_exposure_factor(500.0f, ReleaseType::particulate, deck, report)));
    }
    // The text is written before FatalStop is thrown, so it can be compared in full after either
    // branch.
    EXPECT_EQ(report.buffer(), c.report);
  }
}

// What the check lists comes from the same evaluation as the report's lines: each line
// once, at the settings' fields (card 28, the option in columns 61-65, the class in 66-70).
TEST(AtmosphericExposureFactor, KeptProblemsAreTheReportLinesAtTheirFields) {
  struct Case {
    int line;
    int scheme;
    int stability;
    // Class 123 does not fit the two places of the message and shows as **. Scheme 7 has no
    // warning, although a problem is kept for it.
    std::vector<std::string> warnings;
    // Narrower than the warning's columns where one setting is to blame: 66 to 70 for a class out
    // of range, 61 to 65 for an unknown scheme, 61 to 70 when the two do not go together.
    int problem_first;  // columns of the undefined factor, 0 for none
    int problem_last;
  };
  for (const Case& c : {
           Case{__LINE__, 5, 1, {"INVALID COMBINATION OF IT= 5AND IS= 1"}, 61, 70},
           Case{__LINE__, 3, 0, {"INVALID COMBINATION OF IT= 3AND IS= 0"}, 66, 70},
           Case{__LINE__, 3, 123, {"INVALID COMBINATION OF IT= 3AND IS=**"}, 66, 70},
           Case{__LINE__, 7, 3, {}, 61, 65},
           Case{__LINE__, 6, 5, {}, 0, 0},
       }) {
    SCOPED_TRACE(c.line);
    DeckValues deck = atmosphere_deck();
    deck.dispersion_option = c.scheme;
    deck.stability_class = c.stability;
    records::OutputUnit report;
    DispersionProblems kept;
    // The stop is expected in four of the five rows. It is swallowed because kept must already
    // hold its entries when it is thrown.
    try {
      (void)atmospheric_exposure_factor(500.0f, ReleaseType::particulate, deck, report, &kept);
    } catch (const FatalStop&) {
    }
    ASSERT_EQ(kept.warnings.size(), c.warnings.size());
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
      EXPECT_EQ(kept.warnings[i].text, c.warnings[i]);
      EXPECT_EQ(kept.warnings[i].line, 28);
      EXPECT_EQ(kept.warnings[i].first_column, 61);
      EXPECT_EQ(kept.warnings[i].last_column, 70);
    }
    ASSERT_EQ(kept.problems.size(), c.problem_first == 0 ? 0u : 1u);
    if (c.problem_first == 0) continue;
    EXPECT_EQ(kept.problems[0].text, "UNDEFINED ATMOSPHERIC DISPERSION FACTOR");
    EXPECT_EQ(kept.problems[0].line, 28);
    EXPECT_EQ(kept.problems[0].first_column, c.problem_first);
    EXPECT_EQ(kept.problems[0].last_column, c.problem_last);
  }
}

TEST(DispersionFactors, AGivenParticulateFactorIsUsedAndNothingIsComputed) {
  DeckValues deck = atmosphere_deck();
  deck.given_particulate_factor = 1.0e-5f;
  deck.stability_class = 9;  // would be undefined if anything were computed
  SlotTable slots;
  TransportState transport;
  records::OutputUnit report;
  derive_dispersion_factors(deck, slots, transport, report);
  EXPECT_EQ(transport.particulate_exposure_factor, 1.0e-5f);
  EXPECT_EQ(transport.gaseous_exposure_factor, 0.0f);
  // The distance is derived even though the factor is given: 20 + 100.5, about 120.5 m.
  EXPECT_FLOAT_EQ(transport.dispersion_distance, 20.0f + 40.0f / 0.3978247f);
  EXPECT_EQ(report.buffer(), "");
}

TEST(DispersionFactors, TheRadonGroupGetsAGaseousFactorAtTheSameDistance) {
  DeckValues deck = atmosphere_deck();
  SlotTable slots;
  slots.radon_group = true;
  TransportState transport;
  records::OutputUnit report;
  derive_dispersion_factors(deck, slots, transport, report);
  DeckValues copy = atmosphere_deck();
  EXPECT_EQ(transport.gaseous_exposure_factor,
            atmospheric_exposure_factor(transport.dispersion_distance, ReleaseType::gaseous, copy,
                                        report));
  EXPECT_EQ(transport.particulate_exposure_factor,
            atmospheric_exposure_factor(transport.dispersion_distance, ReleaseType::particulate,
                                        copy, report));
}

}  // namespace
}  // namespace kem
