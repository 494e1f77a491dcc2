#pragma once
// The limit at zero of the model: "not below zero" is x when x > 0, else +0. So a limit at
// zero never yields -0 (as std::max(x, 0.0f) does for x = -0) and never passes a NaN on.
// The smaller and the larger of two values are std::min(a, b) and std::max(a, b): b when
// b < a (b > a), else a, so the first-named operand wins a tie of +0 and -0.

namespace kem {

inline float non_negative(float x) {
  return x > 0.0f ? x : 0.0f;
}

}  // namespace kem
