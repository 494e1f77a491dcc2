// The standard normal distribution in double precision: the quantile by Wichura's
// algorithm AS 241 (PPND16, relative accuracy about 1E-16), the distribution function
// by the complementary error function.
#pragma once

namespace kem::sweep {

// z with P(Z <= z) = p, for 0 < p < 1.
double normal_quantile(double p);
// P(Z <= z).
double normal_cdf(double z);

}  // namespace kem::sweep
