/*
 * Turns the deck's dispersion settings into one air concentration factor for particulates and one
 * for gases. derive_dispersion_factors fixes the distance first, then calls
 * atmospheric_exposure_factor for each release type it needs. That method takes the plume's
 * vertical spread at the distance from vertical_spread and, for particulates that settle or
 * deposit, a loss factor from source_depletion_factor, which calls vertical_spread again at each
 * grid distance on the way. Settings without a usable table entry turn into a NaN or an early
 * test, and both end in stop_undefined_factor.
 */
#include "transport/atmospheric_dispersion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "ground/zero_limit.h"
#include "records/format.h"
#include "records/report_errors.h"
#include "transport/tabulated_functions.h"

namespace kem {

// Entry 0 only fills the place below the 1-based range. The order must stay increasing, because
// vertical_spread takes the first entry at or above x as the upper neighbour.
const Array1<float, kDistanceGridSize> kDistanceGrid{
    0.0f,     1.0f,     2.0f,     3.0f,     4.0f,     5.0f,     10.0f,    15.0f,    20.0f,
    25.0f,    30.0f,    35.0f,    40.0f,    45.0f,    50.0f,    150.0f,   200.0f,   300.0f,
    400.0f,   500.0f,   600.0f,   700.0f,   800.0f,   900.0f,   1000.0f,  1100.0f,  1200.0f,
    1300.0f,  1400.0f,  1600.0f,  1800.0f,  2000.0f,  2500.0f,  3000.0f,  3500.0f,  4000.0f,
    4500.0f,  5000.0f,  6000.0f,  7000.0f,  8000.0f,  10000.0f, 15000.0f, 20000.0f, 30000.0f,
    40000.0f, 50000.0f, 60000.0f, 70000.0f, 80000.0f, 100000.0f};

namespace {

// Columns 1..6 of the tables below are the stability classes; column 0 is filler, so a class
// indexes its column directly.
constexpr int kClasses = 6;
std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// Scheme 1: sigma_z = exp(a + b ln x + c (ln x)^2) / 2.15.
constexpr Array1<float, kClasses> kScheme1A{0.0f, 0.88f, -0.985f, -1.186f, -1.35f, -2.88f, -3.8f};
constexpr Array1<float, kClasses> kScheme1B{0.0f, -0.152f, 0.82f, 0.85f, 0.793f, 1.255f, 1.419f};
constexpr Array1<float, kClasses> kScheme1C{0.0f,    0.1475f, 0.0168f, 0.0045f,
                                            0.0022f, -0.042f, -0.055f};
// Scheme 3 (open country): sigma_z = c x (1 + a x)^b.
constexpr Array1<float, kClasses> kScheme3C{0.0f, 0.2f, 0.12f, 0.08f, 0.06f, 0.03f, 0.016f};
constexpr Array1<float, kClasses> kScheme3A{0.0f, 0.0f, 0.0f, 0.0002f, 0.0015f, 0.0003f, 0.0003f};
constexpr Array1<float, kClasses> kScheme3B{0.0f, 1.0f, 1.0f, -0.5f, -0.5f, -1.0f, -1.0f};
// Scheme 2: g(x) = a1 x^b1 / (1 + a2 x^b2) by class ...
constexpr Array1<float, kClasses> kScheme2A1{0.0f, 0.112f, 0.13f, 0.112f, 0.098f, 0.0609f, 0.0638f};
constexpr Array1<float, kClasses> kScheme2B1{0.0f, 1.06f, 0.95f, 0.92f, 0.889f, 0.895f, 0.783f};
constexpr Array1<float, kClasses> kScheme2A2{0.0f,     0.000538f, 0.000652f, 0.000905f,
                                             0.00135f, 0.00196f,  0.00136f};
constexpr Array1<float, kClasses> kScheme2B2{0.0f, 0.815f, 0.75f, 0.718f, 0.688f, 0.684f, 0.672f};
// ... times F(x, z0), whose coefficients are interpolated in the roughness length.
constexpr int kRoughnessRows = 6;
constexpr Array1<float, kRoughnessRows> kRoughness{0.0f, 0.01f, 0.04f, 0.1f, 0.4f, 1.0f, 4.0f};
constexpr Array1<float, kRoughnessRows> kRoughnessC1{0.0f,  1.56f, 2.02f, 2.72f,
                                                     5.16f, 7.37f, 11.7f};
constexpr Array1<float, kRoughnessRows> kRoughnessD1{0.0f,   0.048f,   0.0269f, 0.0f,
                                                     -0.06f, -0.0957f, -0.128f};
constexpr Array1<float, kRoughnessRows> kRoughnessC2{0.0f,   0.000625f, 0.000776f, 0.0f,
                                                     186.0f, 4290.0f,   45900.0f};
constexpr Array1<float, kRoughnessRows> kRoughnessD2{0.0f,    0.45f, 0.37f, 0.0f,
                                                     -0.225f, -0.6f, -0.78f};
// Schemes 4, 5, 6: sigma_z = f x^e; a zero pair marks a class the scheme does not cover.
constexpr Table1<float, 3, kClasses> kPowerF{{
    {},
    {0.0f, 0.017f, 0.072f, 0.076f, 0.14f, 0.217f, 0.262f},
    {0.0f, 0.0f, 0.411f, 0.326f, 0.223f, 0.0f, 0.062f},
    {0.0f, 0.0f, 0.079f, 0.131f, 0.91f, 1.93f, 0.0f},
}};
// Row s belongs to scheme s + 3, and row 0 is empty. A zero pair gives 0 * x^0 = 0 for sigma_z,
// which makes the exposure factor NaN rather than a plausible number.
constexpr Table1<float, 3, kClasses> kPowerE{{
    {},
    {0.0f, 1.38f, 1.021f, 0.879f, 0.727f, 0.61f, 0.5f},
    {0.0f, 0.0f, 0.907f, 0.859f, 0.776f, 0.0f, 0.709f},
    {0.0f, 0.0f, 1.2f, 1.046f, 0.702f, 0.465f, 0.0f},
}};

constexpr float kSectorConstant = 2.032f;  // sqrt(2/pi) 16 / (2 pi): a 22.5 degree sector
constexpr float kSqrtTwoOverPi = 0.79785f;
constexpr float kDefaultLid = 12000.0f;          // m, when the deck gives no mixing height
constexpr float kSectorWidthRatio = 0.3978247f;  // 2 tan 11.25 degrees

float roughness_function(float x, float z0) {
  const float c1 = lagrange_interpolate(z0, kRoughness, kRoughnessC1, kRoughnessRows, 3);
  const float d1 = lagrange_interpolate(z0, kRoughness, kRoughnessD1, kRoughnessRows, 2);
  const float c2 = lagrange_interpolate(z0, kRoughness, kRoughnessC2, kRoughnessRows, 3);
  const float d2 = lagrange_interpolate(z0, kRoughness, kRoughnessD2, kRoughnessRows, 2);
  // The row for 0.1 has c2 = d2 = 0, so it must go to the lower form: there the second logarithm
  // is ln 1 = 0 and the result is ln 2.72, about 1, which leaves g(x) nearly unchanged. The upper
  // form would divide by that zero c2.
  if (z0 > 0.1f) {
    return std::log(c1 * std::pow(x, d1)) + std::log(1.0f / (c2 * std::pow(x, d2)) + 1.0f);
  }
  return std::log(c1 * std::pow(x, d1)) - std::log(c2 * std::pow(x, d2) + 1.0f);
}

constexpr const char* kUndefined = "UNDEFINED ATMOSPHERIC DISPERSION FACTOR";

// Where an undefined factor lies: at the stability class when it has no table column, at
// the dispersion option when it has no table row, else at both.
DeckProblem undefined_factor_problem(const DeckValues& deck) {
  const DeckField& option = deck_field("dispersion_option");
  const DeckField& stability = deck_field("stability_class");
  if (deck.stability_class < 1 || deck.stability_class > 6)
    return field_problem(stability, kUndefined);
  if (deck.dispersion_option > 6) return field_problem(option, kUndefined);
  return fields_problem(option, stability, kUndefined);
}

[[noreturn]] void stop_undefined_factor(const DeckValues& deck, records::OutputUnit& report,
                                        DispersionProblems* kept) {
  // The problem is stored before the error line, since control does not come back from
  // stop_with_error.
  if (kept != nullptr) kept->problems.push_back(undefined_factor_problem(deck));
  records::stop_with_error(report, kUndefined);
}

// The invalid-combination line in the report, and as a warning at both settings.
void write_invalid_combination(const DeckValues& deck, records::OutputUnit& report,
                               DispersionProblems* kept) {
  static const records::Format kInvalid("(2X,'INVALID COMBINATION OF IT=',I2,'AND IS=',I2)");
  const records::Value values[] = {deck.dispersion_option, deck.stability_class};
  report.write(kInvalid, values);
  if (kept == nullptr) return;
  std::string text;
  records::render(kInvalid, values, text);
  // The kept text loses the two leading blanks of the format and any trailing blanks or line ends;
  // the report line keeps its layout. Option 5 with class 1 is kept as "INVALID COMBINATION OF IT=
  // 5AND IS= 1".
  const std::size_t first = text.find_first_not_of(' ');
  text.erase(0, first == std::string::npos ? text.size() : first);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  kept->warnings.push_back(fields_problem(deck_field("dispersion_option"),
                                          deck_field("stability_class"), std::move(text)));
}

}  // namespace

VerticalSpread vertical_spread(float x, int scheme, int stability, float z0, float lid, float h) {
  VerticalSpread result;
  // An x beyond the last grid distance leaves i at 50, so grid_below is at most 49. For x = 120
  // the first entry not below it is 150 m, number 15, and grid_below is 14 (50 m). An x of 1 m or
  // less is lifted to i = 2, giving grid_below 1.
  int i = kDistanceGridSize;
  for (int j = 1; j <= kDistanceGridSize; ++j) {
    if (kDistanceGrid[at(j)] >= x) {
      i = j;
      break;
    }
  }
  if (i < 2) i = 2;
  result.grid_below = i - 1;

  if (stability < 1 || stability > kClasses || scheme > 6) {
    result.sigma_z = std::numeric_limits<float>::quiet_NaN();
    return result;
  }
  const std::size_t is = at(stability);
  float sigma = 0.0f;
  // Option 0 and negative options also land here, so the last branch sees only schemes 4 to 6 and
  // its row index stays within 1..3. The logarithm needs x above zero.
  if (scheme <= 1) {
    const float lx = std::log(x);
    sigma = std::exp(kScheme1A[is] + kScheme1B[is] * lx + kScheme1C[is] * (lx * lx)) / 2.15f;
  } else if (scheme == 2) {
    const float g = kScheme2A1[is] * std::pow(x, kScheme2B1[is]) /
                    (1.0f + kScheme2A2[is] * std::pow(x, kScheme2B2[is]));
    sigma = g * roughness_function(x, z0);
    if (sigma < 1.0f) sigma = 1.0f;
  } else if (scheme == 3) {
    sigma = kScheme3C[is] * x * std::pow(1.0f + kScheme3A[is] * x, kScheme3B[is]);
  } else {
    const std::size_t column = at(scheme - 3);
    sigma = kPowerF[column][is] * std::pow(x, kPowerE[column][is]);
  }
  // The lid limits the spread: with a lid at 1000 m and h = 100 m, sigma_z is held at 2 * 950 /
  // 2.15, about 884 m. A higher plume lowers the limit.
  const float bound = 2.0f * (lid - 0.5f * h) / 2.15f;
  if (sigma > bound) sigma = bound;
  result.sigma_z = sigma;
  return result;
}

// Integrates exp(-h^2 / (2 sigma_z^2)) / sigma_z from the first grid distance to x with
// running_integral, and puts the result into a decaying exponential. The deck's own deposition
// velocity is used, so the caller must not come here for a gas.
float source_depletion_factor(float h, float x, float lid, const DeckValues& deck) {
  const int scheme = deck.dispersion_option;
  const int stability = deck.stability_class;
  const float z0 = deck.surface_roughness;

  const VerticalSpread at_receptor = vertical_spread(x, scheme, stability, z0, lid, h);
  const int k = at_receptor.grid_below;
  // The nodes are the grid distances 1..k followed by x itself. For x = 120, k is 14 and m is 15:
  // nodes 1 to 14 run from 1 m to 50 m, and node 15 is 120 m, where the spread already found for
  // the receptor is reused.
  const int m = std::min(k + 1, kDistanceGridSize);

  // The plume height at the receptor stands for the whole path.
  Array1<float, kDistanceGridSize> xs{};
  Array1<float, kDistanceGridSize> ys{};
  Array1<float, kDistanceGridSize> integral{};
  for (int j = 1; j <= m; ++j) {
    float sigma = at_receptor.sigma_z;
    if (j <= k) {
      xs[at(j)] = kDistanceGrid[at(j)];
      sigma = vertical_spread(xs[at(j)], scheme, stability, z0, lid, h).sigma_z;
    }
    if (j == m) xs[at(j)] = x;
    const float ratio = h / sigma;
    ys[at(j)] = std::exp(-0.5f * (ratio * ratio)) / sigma;
  }
  running_integral(xs, ys, m, integral);
  // With a deposition velocity of zero the exponent vanishes and the fraction is 1, even if the
  // particles settle.
  return std::exp(-(deck.deposition_velocity * kSqrtTwoOverPi / deck.wind_speed) * integral[at(m)]);
}

float atmospheric_exposure_factor(float x, ReleaseType type, const DeckValues& deck,
                                  records::OutputUnit& report, DispersionProblems* kept) {
  const int it = deck.dispersion_option;
  const int is = deck.stability_class;
  if (is < 1 || is > 6) write_invalid_combination(deck, report, kept);
  if (it == 5 && (is == 1 || is == 5)) write_invalid_combination(deck, report, kept);
  if (it == 6 && (is == 1 || is == 6)) write_invalid_combination(deck, report, kept);

  // No table row or column exists for these: the factor has no defined value.
  if (is < 1 || is > 6 || it > 6) {
    stop_undefined_factor(deck, report, kept);
  }

  // A gas gets zero for both velocities, so its plume keeps the release height and the depletion
  // factor stays 1.
  const bool particulate = type == ReleaseType::particulate;
  const float fall_velocity = particulate ? deck.gravitational_fall_velocity : 0.0f;
  const float deposition_velocity = particulate ? deck.deposition_velocity : 0.0f;
  // No mixing height on the deck: the default lid.
  const float lid = deck.mixing_height == 0.0f ? kDefaultLid : deck.mixing_height;

  const float u = deck.wind_speed;
  // The plume sinks for the travel time x / u. From 10 m, falling at 0.01 m/s over 500 m in a wind
  // of 2 m/s, it loses 2.5 m and arrives at 7.5 m. The lower limit matters far downwind, where the
  // drop can exceed the release height.
  const float h = non_negative(deck.release_height - fall_velocity * x / u);
  const float sigma = vertical_spread(x, it, is, deck.surface_roughness, lid, h).sigma_z;
  float depletion = 1.0f;
  if (fall_velocity != 0.0f || deposition_velocity != 0.0f) {
    depletion = source_depletion_factor(h, x, lid, deck);
  }
  // For a ground-level plume without depletion, sigma_z = 10 m, x = 500 m and u = 2 m/s give 2.032
  // / 10 / 500 / 2, about 2.03e-4 s/m^3.
  const float factor =
      std::exp(-(h * h) / 2.0f / sigma / sigma) * depletion * kSectorConstant / sigma / x / u;
  // Catches what the range test above lets through, such as a sigma_z of 0 from a zero table pair
  // or a wind speed of 0.
  if (!std::isfinite(factor)) {
    stop_undefined_factor(deck, report, kept);
  }
  return factor;
}

void derive_dispersion_factors(const DeckValues& deck, const SlotTable& slots,
                               TransportState& transport, records::OutputUnit& report,
                               DispersionProblems* kept) {
  // The added length is the distance at which a 22.5 degree sector has become as wide as
  // length_parallel: 100 m adds about 251 m. Both factors below read this distance, so it has to
  // be set first.
  transport.dispersion_distance =
      deck.boundary_well_distance + deck.length_parallel / kSectorWidthRatio;
  transport.particulate_exposure_factor = deck.given_particulate_factor;
  // A positive deck value skips the calculation and with it the checks of the dispersion settings,
  // unless a radon group asks for the gaseous factor.
  if (deck.given_particulate_factor <= 0.0f) {
    transport.particulate_exposure_factor = atmospheric_exposure_factor(
        transport.dispersion_distance, ReleaseType::particulate, deck, report, kept);
  }
  transport.gaseous_exposure_factor = 0.0f;
  if (slots.radon_group) {
    transport.gaseous_exposure_factor = atmospheric_exposure_factor(
        transport.dispersion_distance, ReleaseType::gaseous, deck, report, kept);
  }
}

}  // namespace kem
