// Student's t distribution for the significance of correlation coefficients: the
// two-sided tail probability through the regularized incomplete beta function.
#pragma once

namespace kem::sweep {

// I_x(a, b), the regularized incomplete beta function, for a, b > 0 and 0 <= x <= 1
// (continued fraction evaluated by the modified Lentz method).
double regularized_beta(double x, double a, double b);

// P(|T| >= |t|) for T with `df` > 0 degrees of freedom.
double student_t_two_sided(double t, double df);

// The two-sided p-value of a (partial) correlation coefficient r tested against zero
// with the statistic t = r sqrt(df / (1 - r^2)) on `df` degrees of freedom.
double correlation_p_value(double r, double df);

}  // namespace kem::sweep
