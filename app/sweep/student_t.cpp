/*
 * Turns a t statistic or a correlation coefficient into a two-sided p-value. Both reduce to I_x(df
 * / 2, 1 / 2), which regularized_beta evaluates as a front factor times a continued fraction. A
 * NaN argument or a df that is not positive gives NaN rather than an error.
 */
#include "sweep/student_t.h"

#include <cmath>
#include <limits>

namespace kem::sweep {
namespace {

// The continued fraction of I_x(a, b), good for x < (a + 1) / (a + b + 2).
double beta_fraction(double x, double a, double b) {
  // Replaces a denominator that vanishes, so that the next division stays defined.
  constexpr double tiny = 1e-300;
  constexpr double eps = 1e-16;
  double c = 1.0;
  double d = 1.0 - (a + b) * x / (a + 1.0);
  if (std::fabs(d) < tiny) d = tiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= 10000; ++m) {
    const double md = static_cast<double>(m);
    const double even = md * (b - md) * x / ((a + 2.0 * md - 1.0) * (a + 2.0 * md));
    d = 1.0 + even * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + even / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    h *= d * c;
    const double odd = -(a + md) * (a + b + md) * x / ((a + 2.0 * md) * (a + 2.0 * md + 1.0));
    d = 1.0 + odd * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + odd / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < eps) break;
  }
  return h;
}

}  // namespace

double regularized_beta(double x, double a, double b) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  // Summed as logarithms because the gamma functions themselves overflow for large arguments.
  const double log_front =
      std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x);
  const double front = std::exp(log_front);
  // Outside the range where the fraction converges quickly, the symmetry I_x(a, b) = 1 -
  // I_(1-x)(b, a) moves the argument back into it.
  if (x < (a + 1.0) / (a + b + 2.0)) return front * beta_fraction(x, a, b) / a;
  return 1.0 - front * beta_fraction(1.0 - x, b, a) / b;
}

double student_t_two_sided(double t, double df) {
  if (std::isnan(t) || !(df > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(t)) return 0.0;
  return regularized_beta(df / (df + t * t), df / 2.0, 0.5);
}

double correlation_p_value(double r, double df) {
  if (std::isnan(r) || !(df > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(r) >= 1.0) return 0.0;
  // t^2 = r^2 df / (1 - r^2), so df / (df + t^2) = 1 - r^2.
  return regularized_beta(1.0 - r * r, df / 2.0, 0.5);
}

}  // namespace kem::sweep
