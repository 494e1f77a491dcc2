#pragma once
// The float arguments a kept value was formed from. A value that stays the same from year
// to year (a decay factor, a quotient of deck constants, a layer geometry's share) is
// formed again only when one of its arguments changes, bit for bit, so the kept value is
// always the one the direct formula gives for the arguments of the call.
#include <array>
#include <bit>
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

}  // namespace kem
