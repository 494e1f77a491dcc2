#pragma once
// The float arguments a kept value was formed from (KeptKey), and std::exp kept with its
// argument (KeptExp). A value that stays the same from year to year (a decay factor, a
// quotient of deck constants, a layer geometry's share) is formed again only when one of
// its arguments changes, bit for bit, so the kept value is always the one the direct
// formula gives for the arguments of the call.
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kem {

template <std::size_t N>
class KeptKey {
 public:
  // True when `arguments` are, bit for bit, those of the last call (the kept value holds);
  // otherwise keeps them and returns false (the caller forms the value again).
  bool same(const std::array<float, N>& arguments) {
    std::array<std::uint32_t, N> bits;
    for (std::size_t i = 0; i < N; ++i) bits[i] = std::bit_cast<std::uint32_t>(arguments[i]);
    if (kept_ && bits == bits_) return true;
    bits_ = bits;
    kept_ = true;
    return false;
  }

 private:
  std::array<std::uint32_t, N> bits_{};
  bool kept_ = false;
};

// std::exp of a float argument, kept with the argument.
class KeptExp {
 public:
  float operator()(float x) {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    if (!kept_ || bits != argument_) {
      argument_ = bits;
      value_ = std::exp(x);
      kept_ = true;
    }
    return value_;
  }

 private:
  std::uint32_t argument_ = 0;
  float value_ = 0.0f;
  bool kept_ = false;
};

}  // namespace kem
