/*
 * Integrates a table cumulatively and interpolates in it with a local polynomial; the two
 * functions are independent and keep no state.
 */
#include "transport/tabulated_functions.h"

#include <cstddef>

namespace kem {

namespace {
std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}
}  // namespace

void running_integral(std::span<const float> x, std::span<const float> y, int m,
                      std::span<float> s) {
  s[1] = 0.0f;
  for (int i = 2; i <= m; i += 2) {
    // Trapezoid value for each even point; the next odd point starts again from s(i-1), so this
    // error is not carried on.
    s[at(i)] = s[at(i - 1)] + (y[at(i - 1)] + y[at(i)]) * (x[at(i)] - x[at(i - 1)]) / 2.0f;
    if (i == m) break;
    // Simpson's rule over the two unequal intervals from x(i-1) to x(i+1).
    const float h1 = x[at(i)] - x[at(i - 1)];
    const float h2 = x[at(i + 1)] - x[at(i)];
    const float e = x[at(i + 1)] - x[at(i - 1)];
    const float r = e / h1;
    // With h1 = h2 = 1, e = r = 2 and the weights w0, w1, w2 are 1/3, 4/3, 1/3.
    const float w1 = e * e * (r / 6.0f) / h2;
    const float w2 = e / 2.0f - w1 / r;
    const float w0 = e - w1 - w2;
    s[at(i + 1)] = s[at(i - 1)] + w0 * y[at(i - 1)] + w1 * y[at(i)] + w2 * y[at(i + 1)];
  }
}

float lagrange_interpolate(float z, std::span<const float> x, std::span<const float> y, int n,
                           int points) {
  int first_above = 0;
  for (int i = 1; i <= n; ++i) {
    if (z == x[at(i)]) return y[at(i)];
    if (z < x[at(i)]) {
      first_above = i;
      break;
    }
  }
  int lo = 1;
  int hi = n;
  if (first_above > 0) {
    // Centres the window on z: with 4 points and first_above = 5 it spans 3 to 6.
    lo = first_above - (points + 1) / 2;
    if (lo < 1) lo = 1;
    hi = lo + points - 1;
  }
  if (first_above == 0 || hi > n) {
    // Slides the window back to the table's end; points must not exceed n, or lo drops below 1.
    lo = n - points + 1;
    hi = n;
  }
  float value = 0.0f;
  for (int i = lo; i <= hi; ++i) {
    float weight = 1.0f;
    for (int j = lo; j <= hi; ++j) {
      if (j == i) continue;
      weight = weight * ((z - x[at(j)]) / (x[at(i)] - x[at(j)]));
    }
    value = value + weight * y[at(i)];
  }
  return value;
}

}  // namespace kem
