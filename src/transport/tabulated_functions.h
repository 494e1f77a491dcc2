#pragma once
// Integration and interpolation of tabulated points (1-based tables, as the model's).
#include <span>

namespace kem {

// Cumulative integral of the points (x(i), y(i)), i = 1..m, x increasing: s(1) = 0 and
// s(i) the integral from x(1) to x(i), by Simpson's rule for unequal intervals over
// pairs of intervals and the trapezoid rule over a last single one. Index 0 of each
// span is unused; each holds at least m + 1 elements.
void running_integral(std::span<const float> x, std::span<const float> y, int m,
                      std::span<float> s);

// The polynomial through `points` neighbouring entries of the n-point table (x, y) at z
// (1-based spans, index 0 unused). A z equal to a table point gives its y exactly; a z
// beyond the table extrapolates from the last points.
float lagrange_interpolate(float z, std::span<const float> x, std::span<const float> y, int n,
                           int points);

}  // namespace kem
