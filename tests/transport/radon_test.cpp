// Radium in-growth, the radon flux through a cover, the outdoor release, indoor radon
// and the radon block of a report year.
#include "transport/radon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kem {
namespace {

TEST(RadiumIngrowth, FollowsTheBuiltInChains) {
  EXPECT_EQ(radium_ingrowth(1, 123.0f, 50.0f), 123.0f);  // Ra-226 itself, no decay
  EXPECT_EQ(radium_ingrowth(0, 123.0f, 50.0f), 0.0f);
  EXPECT_EQ(radium_ingrowth(6, 123.0f, 50.0f), 0.0f);
  // Pu-238 at year 0: the Bateman terms cancel.
  EXPECT_NEAR(radium_ingrowth(4, 1.0e6f, 0.0f), 0.0f, 1e-6f);
  // Th-230 -> Ra-226: A0 l2 / (l2 - l1) (exp(-l1 t) - exp(-l2 t)).
  const double l1 = static_cast<double>(9e-06f), l2 = static_cast<double>(0.000433f);
  for (float t : {1.0f, 100.0f, 5000.0f}) {
    SCOPED_TRACE(t);
    const double tt = static_cast<double>(t);
    const double expected = 1.0e6 * l2 / (l2 - l1) * (std::exp(-l1 * tt) - std::exp(-l2 * tt));
    EXPECT_NEAR(static_cast<double>(radium_ingrowth(2, 1.0e6f, t)), expected, expected * 1e-6);
  }
  // U-238 grows Ra-226 only slowly, and less than its own activity.
  const float u238 = radium_ingrowth(5, 1.0e6f, 1000.0f);
  EXPECT_GT(u238, 0.0f);
  EXPECT_LT(u238, 1.0e6f);
}

// The Bateman sum of a chain of r members, S = sum_i exp(-l_i t) / prod_(j != i) (l_j - l_i),
// equals the power series sum_k (-1)^k h_k(l_1..l_r) t^(r-1+k) / (r-1+k)!, with h_k the
// complete symmetric polynomials. The series has no cancellation at short times, where the
// Bateman terms are up to 1E15 times the sum: only extended precision keeps the in-grown
// Ra-226 of U-238 within a part in 1E4 in the first years.
long double bateman_series(const std::vector<long double>& lambda, long double t) {
  const std::size_t r = lambda.size();
  constexpr int kTerms = 80;
  // h[k] over the members taken so far.
  std::vector<long double> h(kTerms, 0.0L);
  h[0] = 1.0L;
  for (long double l : lambda)
    for (int k = 1; k < kTerms; ++k)
      h[static_cast<std::size_t>(k)] += l * h[static_cast<std::size_t>(k - 1)];
  long double sum = 0.0L;
  long double power = 1.0L;  // t^(r-1+k) / (r-1+k)!
  for (std::size_t i = 1; i < r; ++i) power = power * t / static_cast<long double>(i);
  for (int k = 0; k < kTerms; ++k) {
    sum += (k % 2 == 0 ? 1.0L : -1.0L) * h[static_cast<std::size_t>(k)] * power;
    power = power * t / static_cast<long double>(r + static_cast<std::size_t>(k));
  }
  return sum;
}

TEST(RadiumIngrowth, AgreesWithTheStableSeriesAtShortAndLongTimes) {
  // The chain's single-precision constants, widened as the model widens them.
  const auto widen = [](float v) { return static_cast<long double>(v); };
  const long double th230 = widen(9e-06f), ra226 = widen(0.000433f), u234 = widen(2.83e-06f),
                    pu238 = widen(0.0079f), u238 = widen(1.55e-10f);
  struct Row {
    int line, parent;
    std::vector<long double> chain;
  };
  const Row rows[] = {
      {__LINE__, 2, {th230, ra226}},
      {__LINE__, 3, {u234, th230, ra226}},
      {__LINE__, 4, {pu238, u234, th230, ra226}},
      {__LINE__, 5, {u238, u234, th230, ra226}},
  };
  for (const Row& r : rows) {
    for (float t : {1.0f, 2.0f, 10.0f, 100.0f, 1000.0f, 10000.0f}) {
      SCOPED_TRACE(testing::Message() << "line " << r.line << ", year " << t);
      long double product = 1.0L, sum_lambda = 0.0L;
      for (std::size_t i = 1; i < r.chain.size(); ++i) product *= r.chain[i];
      for (long double l : r.chain) sum_lambda += l;
      // The series needs the sum of l t small (Pu-238 only up to some hundred years);
      // later the Bateman terms no longer cancel.
      if (sum_lambda * static_cast<long double>(t) > 8.0L) continue;
      const double expected = static_cast<double>(
          1.0e6L * product * bateman_series(r.chain, static_cast<long double>(t)));
      ASSERT_GT(expected, 0.0);
      EXPECT_NEAR(static_cast<double>(radium_ingrowth(r.parent, 1.0e6f, t)), expected,
                  1.0e-4 * expected);
    }
  }
}

TEST(RadonFlux, BareSourceAndGuards) {
  const float lambda = 2.1e-06f;
  EXPECT_EQ(radon_flux(0.0f, 1.0f, 1000.0f, 0.2f, lambda, 0.4f, 0.4f, 0.1f, 0.1f), 0.0f);
  EXPECT_EQ(radon_flux(1.0f, 1.0f, 1000.0f, 0.2f, lambda, 0.0f, 0.4f, 0.1f, 0.1f), 0.0f);
  EXPECT_EQ(radon_flux(1.0f, 1.0f, 1000.0f, 0.2f, lambda, 0.4f, 0.0f, 0.1f, 0.1f), 0.0f);
  // With no cover the flux is C E sqrt(lambda Dw) tanh(sqrt(lambda/Dw) Lw).
  const double pw = 0.4, mw = static_cast<double>(0.4f * 0.5f);
  const double dw = pw * 0.112 * std::exp(-6.0 * mw * pw - 6.0 * std::pow(mw, 14.0 * pw)) / 1e4;
  const double l = static_cast<double>(lambda);
  const double bare = 1000.0 * 0.2 * std::sqrt(l * dw) * std::tanh(std::sqrt(l / dw) * 1.5);
  const float flux = radon_flux(1.5f, 0.0f, 1000.0f, 0.2f, lambda, 0.4f, 0.3f, 0.4f * 0.5f, 0.0f);
  EXPECT_NEAR(static_cast<double>(flux), bare, bare * 1e-5);
  // A cover lowers it.
  EXPECT_LT(radon_flux(1.5f, 1.0f, 1000.0f, 0.2f, lambda, 0.4f, 0.3f, 0.2f, 0.15f), flux);
}

// TH-230 in slot 1 (parent 2), radon slots 2..6, the total in slot 7.
struct RadonFixture : testing::Test {
  DeckValues deck;
  SlotTable slots;
  std::unique_ptr<Layers> layers = std::make_unique<Layers>();
  std::unique_ptr<ReleaseState> release = std::make_unique<ReleaseState>();
  std::unique_ptr<ConcentrationState> conc = std::make_unique<ConcentrationState>();
  std::unique_ptr<RunningSums> sums = std::make_unique<RunningSums>();

  void SetUp() override {
    slots.nuclide_count = 1;
    slots.slot_count = 7;
    slots.radon_group = true;
    slots.radon_parent_slot[2] = 1;
    deck.contaminated_area = 100.0f;
    deck.radon_emanation = 0.25f;
    deck.bottom_layer_porosity = 0.35f;
    deck.soil_porosity = 0.4f;
    deck.basement_depth = 2.0f;
    deck.floor_thickness = 0.1f;
    deck.floor_porosity = 0.1f;
    deck.crack_length = 40.0f;
    deck.basement_pressure_drop = 2.4f;
    deck.crack_width = 0.005f;
    deck.air_exchange_rate = 1.4e-4f;
    deck.basement_floor_area = 100.0f;
    layers->geometry = {0.15f, 1.0f, 2.0f, 3.15f};
    for (int k = 1; k <= 3; ++k) layers->absorbing_inventory[k][1] = 1.0e9f;
  }
};

TEST_F(RadonFixture, CapMovesTheBottomLayerFromCoveredToBare) {
  const float intact = outdoor_radon_release(3, 0.5f, 100, 0.0f, deck, slots, *layers, *release);
  EXPECT_FLOAT_EQ(release->atmospheric_release_rate[3], 100.0f * intact);
  const float failed = outdoor_radon_release(3, 0.5f, 100, 1.0f, deck, slots, *layers, *release);
  const float half = outdoor_radon_release(3, 0.5f, 100, 0.5f, deck, slots, *layers, *release);
  EXPECT_GT(failed, intact);
  EXPECT_GT(half, intact);
  EXPECT_LT(half, failed);
  // The difference is the bottom layer's alone: covered Fa against bare Fb.
  const float c = radium_ingrowth(2, 1.0e9f, 100.0f) / (2.0f * 100.0f);
  const float fa = radon_flux(2.0f, 1.15f, c, 0.25f, 2.1e-06f, 0.35f, 0.4f, 0.175f, 0.2f);
  const float fb = radon_flux(2.0f, 0.0f, c, 0.25f, 2.1e-06f, 0.35f, 0.4f, 0.175f, 0.0f);
  EXPECT_NEAR(failed - intact, fb - fa, (fb - fa) * 1e-5f);
  // A parent that is not on the deck gives nothing.
  EXPECT_EQ(outdoor_radon_release(2, 0.5f, 100, 0.0f, deck, slots, *layers, *release), 0.0f);
  EXPECT_EQ(release->atmospheric_release_rate[2], 0.0f);
}

TEST_F(RadonFixture, IndoorConcentrationFromFloorAndCrack) {
  const IndoorRadon in = indoor_radon(3, 3.0f, 0.5f, 10, deck, slots, *layers, *conc, *sums);
  EXPECT_GT(in.diffusive_flux, 0.0f);
  EXPECT_GT(in.advective_flow, 0.0f);
  const float expected =
      (100.0f * in.diffusive_flux + in.advective_flow) / (100.0f * 2.0f * 1.4e-4f);
  EXPECT_FLOAT_EQ(conc->basement_conc[3], expected);
  indoor_radon(3, 3.0f, 0.5f, 10, deck, slots, *layers, *conc, *sums);
  EXPECT_FLOAT_EQ(sums->basement_conc_sum[3], expected + expected);

  // A floor below all contaminated soil: no source under it, only the soil-gas flow.
  deck.basement_depth = 3.5f;
  const IndoorRadon deep = indoor_radon(3, 3.0f, 0.5f, 10, deck, slots, *layers, *conc, *sums);
  EXPECT_EQ(deep.diffusive_flux, 0.0f);
  EXPECT_GT(deep.advective_flow, 0.0f);

  // Before the residence starts there is no house.
  deck.residence_start_year = 10;
  indoor_radon(3, 3.0f, 0.5f, 10, deck, slots, *layers, *conc, *sums);
  EXPECT_EQ(conc->basement_conc[3], 0.0f);
}

// Without a flow of soil gas through the crack (no crack, or no pressure difference) the
// crack brings no radon, and the floor's diffusion alone fills the basement.
TEST_F(RadonFixture, NoSoilGasFlowBringsNoRadonThroughTheCrack) {
  struct Row {
    int line;
    float crack_length, pressure_drop;
  };
  const Row rows[] = {{__LINE__, 0.0f, 2.4f}, {__LINE__, 40.0f, 0.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    deck.crack_length = r.crack_length;
    deck.basement_pressure_drop = r.pressure_drop;
    const IndoorRadon in = indoor_radon(3, 3.0f, 0.5f, 10, deck, slots, *layers, *conc, *sums);
    EXPECT_EQ(in.advective_flow, 0.0f);
    EXPECT_GT(in.diffusive_flux, 0.0f);
    EXPECT_FLOAT_EQ(conc->basement_conc[3], 100.0f * in.diffusive_flux / (100.0f * 2.0f * 1.4e-4f));
  }
}

TEST(RadonResults, BlockAndRecords) {
  records::OutputUnit report, results;
  write_radon_results(1.5e-3f, 2.0e-4f, 3.0e-2f, 8.0f, 0.4f, report, results);
  EXPECT_EQ(report.buffer(),
            "\r\n\r\n                                    RADON TRANSPORT RESULTS\r\n"
            "                                    -----------------------\r\n\r\n"
            "     OUTDOOR RADON SURFACE FLUX    = 1.500E-03 Bq/m^2/s\r\n"
            "     INDOOR RN DIFFUSIVE FLUX      = 2.000E-04 Bq/m^2/s\r\n"
            "     INDOOR RN ADVECTIVE FLOW      = 3.000E-02 Bq/s\r\n"
            "     TOTAL INDOOR RN CONCENTRATION = 2.000E+01 Bq/m^3\r\n");
  EXPECT_EQ(results.buffer(),
            "\t 1.50000E-03\r\n\t 2.00000E-04\r\n\t 3.00000E-02\r\n\t 2.00000E+01\r\n");
  records::OutputUnit report0, results0;
  write_radon_results(0.0f, 0.0f, 0.0f, 8.0f, 0.0f, report0, results0);
  EXPECT_NE(report0.buffer().find("TOTAL INDOOR RN CONCENTRATION = 0.000E+00 Bq/m^3"),
            std::string::npos);
}

}  // namespace
}  // namespace kem
