// The distributions of a sweep's uncertain inputs, each optionally truncated to
// [lower, upper]: a sample is the quantile of a Latin-hypercube point u in (0, 1)
// mapped into the probability the bounds keep.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kem::sweep {

enum class DistributionKind { uniform, log_uniform, normal, log_normal, triangular };

// "uniform", "log-uniform", "normal", "log-normal", "triangular"; nullopt otherwise.
std::optional<DistributionKind> distribution_kind(std::string_view name);
std::string_view distribution_name(DistributionKind kind);

struct Distribution {
  DistributionKind kind = DistributionKind::uniform;
  // uniform, log-uniform: a = min, b = max; normal: a = mean, b = sd;
  // log-normal: a = log_mean, b = log_sd (of the natural logarithm);
  // triangular: a = min, b = max, c = mode.
  double a = 0.0;
  double b = 0.0;
  double c = 0.0;
  std::optional<double> lower;  // truncation bounds
  std::optional<double> upper;

  // The quantile of the truncated distribution at u in (0, 1), within the bounds.
  double sample(double u) const;
  // The distribution function before truncation.
  double cdf(double x) const;
  // The distribution function of the truncated distribution.
  double truncated_cdf(double x) const;
  // The interval the samples lie in (infinite for an open side).
  double support_low() const;
  double support_high() const;
};

// The names of a, b and c in a sweep file: min, max; mean, sd; log_mean, log_sd; min,
// max, mode ("" for c where the distribution has no third parameter).
std::string_view parameter_name(DistributionKind kind, int index);

struct DistributionProblem {
  std::string key;   // the parameter or bound the fault is seen in
  std::string text;  // for example "sd must be positive"
};

// Why a distribution is impossible (its parameters or bounds), or nullopt when it is
// sound.
std::optional<DistributionProblem> distribution_problem(const Distribution& d);

}  // namespace kem::sweep
