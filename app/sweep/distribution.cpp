/*
 * Draws samples by inverting a distribution function, and evaluates that function for the same
 * five kinds. Truncation is done on the probability scale: the bounds are turned into two
 * probabilities, and u is mapped linearly between them before the quantile is taken. The sampling
 * and distribution functions check nothing themselves, so distribution_problem has to accept a
 * distribution first; it rules out the zero widths and deviations they would divide by.
 */
#include "sweep/distribution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "sweep/normal.h"

namespace kem::sweep {
namespace {

// The order must be that of DistributionKind, since a name's index is cast to the kind and back.
constexpr std::array<std::string_view, 5> kNames = {"uniform", "log-uniform", "normal",
                                                    "log-normal", "triangular"};
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The quantile before truncation, for p in [0, 1].
double quantile(const Distribution& d, double p) {
  switch (d.kind) {
    case DistributionKind::uniform:
      return d.a + p * (d.b - d.a);
    case DistributionKind::log_uniform: {
      // The interpolation is linear in the logarithm, so from 1 to 100 the middle, p = 0.5, is 10.
      const double la = std::log(d.a);
      return std::exp(la + p * (std::log(d.b) - la));
    }
    case DistributionKind::normal:
      // A far bound can have a probability that rounds to 0 or 1, so the ends are answered here
      // without calling normal_quantile. The clamp in sample then brings an infinite result back
      // to the bound.
      if (p <= 0.0) return -kInfinity;
      if (p >= 1.0) return kInfinity;
      return d.a + d.b * normal_quantile(p);
    case DistributionKind::log_normal:
      if (p <= 0.0) return 0.0;
      if (p >= 1.0) return kInfinity;
      return std::exp(d.a + d.b * normal_quantile(p));
    case DistributionKind::triangular: {
      // The two sides of the mode are inverted separately. With min 0, max 10 and mode 4 the split
      // is at 0.4: p = 0.1 gives sqrt(0.1 * 10 * 4) = 2, and p = 0.85 gives 10 - sqrt(0.15 * 10 *
      // 6) = 7.
      const double width = d.b - d.a;
      const double at_mode = (d.c - d.a) / width;
      if (p < at_mode) return d.a + std::sqrt(p * width * (d.c - d.a));
      return d.b - std::sqrt((1.0 - p) * width * (d.b - d.c));
    }
  }
  return 0.0;
}

// An absent bound cuts off nothing, which is probability 0 here and 1 on the high side.
double probability_low(const Distribution& d) {
  return d.lower ? d.cdf(*d.lower) : 0.0;
}
double probability_high(const Distribution& d) {
  return d.upper ? d.cdf(*d.upper) : 1.0;
}

double natural_low(const Distribution& d) {
  switch (d.kind) {
    case DistributionKind::uniform:
    case DistributionKind::log_uniform:
    case DistributionKind::triangular:
      return d.a;
    case DistributionKind::normal:
      return -kInfinity;
    case DistributionKind::log_normal:
      return 0.0;
  }
  return 0.0;
}

double natural_high(const Distribution& d) {
  switch (d.kind) {
    case DistributionKind::uniform:
    case DistributionKind::log_uniform:
    case DistributionKind::triangular:
      return d.b;
    case DistributionKind::normal:
    case DistributionKind::log_normal:
      return kInfinity;
  }
  return 0.0;
}

}  // namespace

std::optional<DistributionKind> distribution_kind(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<DistributionKind>(i);
  return std::nullopt;
}

std::string_view distribution_name(DistributionKind kind) {
  return kNames[static_cast<std::size_t>(kind)];
}

double Distribution::cdf(double x) const {
  switch (kind) {
    case DistributionKind::uniform:
      return std::clamp((x - a) / (b - a), 0.0, 1.0);
    case DistributionKind::log_uniform:
      // Returning early keeps the logarithm away from zero and negative x.
      if (x <= a) return 0.0;
      return std::clamp((std::log(x) - std::log(a)) / (std::log(b) - std::log(a)), 0.0, 1.0);
    case DistributionKind::normal:
      return normal_cdf((x - a) / b);
    case DistributionKind::log_normal:
      if (x <= 0.0) return 0.0;
      return normal_cdf((std::log(x) - a) / b);
    case DistributionKind::triangular:
      // These two returns also cover a mode at either end. With mode = min, an x above min goes
      // past the rising branch, and with mode = max, an x below max stays in it, so neither
      // zero-width side is divided by.
      if (x <= a) return 0.0;
      if (x >= b) return 1.0;
      if (x <= c) return (x - a) * (x - a) / ((b - a) * (c - a));
      return 1.0 - (b - x) * (b - x) / ((b - a) * (b - c));
  }
  return 0.0;
}

// The kept probability is rescaled to 1. For a uniform from 0 to 10 cut to [2, 6] the bounds stand
// at 0.2 and 0.6, so x = 3 gives (0.3 - 0.2) / 0.4 = 0.25.
double Distribution::truncated_cdf(double x) const {
  if (lower && x < *lower) return 0.0;
  if (upper && x >= *upper) return 1.0;
  const double low = probability_low(*this);
  return std::clamp((cdf(x) - low) / (probability_high(*this) - low), 0.0, 1.0);
}

// The inverse of truncated_cdf: with the same uniform cut to [2, 6], u = 0.5 becomes 0.2 + 0.5 *
// 0.4 = 0.4, and the quantile is 4.
double Distribution::sample(double u) const {
  const double low = probability_low(*this);
  const double high = probability_high(*this);
  const double x = quantile(*this, low + u * (high - low));
  // Rounding in the distribution function may step a hair outside the bounds.
  return std::clamp(x, support_low(), support_high());
}

// A bound outside the natural range has no effect: lower = -5 on a uniform from 0 to 10 still
// gives 0.
double Distribution::support_low() const {
  const double natural = natural_low(*this);
  return lower ? std::max(*lower, natural) : natural;
}

double Distribution::support_high() const {
  const double natural = natural_high(*this);
  return upper ? std::min(*upper, natural) : natural;
}

// The index must be 0, 1 or 2, as neither subscript is checked. The local table hides the file's
// kNames within this function.
std::string_view parameter_name(DistributionKind kind, int index) {
  static constexpr std::array<std::array<std::string_view, 3>, 5> kNames = {{
      {"min", "max", ""},
      {"min", "max", ""},
      {"mean", "sd", ""},
      {"log_mean", "log_sd", ""},
      {"min", "max", "mode"},
  }};
  return kNames[static_cast<std::size_t>(kind)][static_cast<std::size_t>(index)];
}

// Only the first problem found is returned, and the order matters: finite values, then the shape,
// then the bounds. The probability test is last because it calls cdf, which divides by the widths
// and deviations checked before it.
std::optional<DistributionProblem> distribution_problem(const Distribution& d) {
  const auto problem = [](std::string_view key, std::string text) {
    return DistributionProblem{std::string(key), std::move(text)};
  };
  const std::array<double, 3> parameters = {d.a, d.b, d.c};
  for (int i = 0; i < 3; ++i) {
    const std::string_view name = parameter_name(d.kind, i);
    // An empty name marks a parameter the kind does not use, so whatever c holds there is ignored.
    if (!name.empty() && !std::isfinite(parameters[static_cast<std::size_t>(i)]))
      return problem(name, "must be a finite number");
  }
  if (d.lower && !std::isfinite(*d.lower)) return problem("lower", "must be a finite number");
  if (d.upper && !std::isfinite(*d.upper)) return problem("upper", "must be a finite number");
  switch (d.kind) {
    case DistributionKind::uniform:
      if (!(d.a < d.b)) return problem("min", "min must be below max");
      break;
    case DistributionKind::log_uniform:
      if (!(d.a > 0.0)) return problem("min", "min must be positive");
      if (!(d.a < d.b)) return problem("min", "min must be below max");
      break;
    case DistributionKind::normal:
      if (!(d.b > 0.0)) return problem("sd", "sd must be positive");
      break;
    case DistributionKind::log_normal:
      if (!(d.b > 0.0)) return problem("log_sd", "log_sd must be positive");
      break;
    case DistributionKind::triangular:
      if (!(d.a < d.b)) return problem("min", "min must be below max");
      // The mode may equal min or max, giving a triangle with one vertical side.
      if (!(d.a <= d.c && d.c <= d.b)) return problem("mode", "mode must lie between min and max");
      break;
  }
  // Equal bounds are refused too. A bound beyond the range gets past this test: lower = 12 on a
  // uniform from 0 to 10 leaves 1 - 1 = 0, which the probability test below catches.
  if (d.lower && d.upper && !(*d.lower < *d.upper))
    return problem("lower", "lower must be below upper");
  // Bounds must keep enough probability for the strata to be told apart.
  if (!(probability_high(d) - probability_low(d) > 1e-9))
    return problem(d.lower ? "lower" : "upper",
                   "the bounds keep no probability of the distribution");
  return std::nullopt;
}

}  // namespace kem::sweep
