// The sweep's own random generator, so that a sweep file and its seed give the same
// samples with every compiler, standard library and machine: xoshiro256** seeded by
// splitmix64, and uniform numbers built from its bits by fixed arithmetic.
#pragma once

#include <array>
#include <cstdint>

namespace kem::sweep {

// splitmix64: expands one 64-bit seed into the generator's state.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();

 private:
  std::uint64_t state_;
};

// xoshiro256** 1.0 (Blackman and Vigna).
class Xoshiro256 {
 public:
  explicit Xoshiro256(std::uint64_t seed);
  std::uint64_t next();
  // Advances by 2^128 steps: the streams of successive jumps never overlap.
  void jump();
  // Uniform on the open interval (0, 1): 53 random bits and a half, times 2^-53.
  double uniform_open();
  // Uniform integer in [0, bound), bound > 0, without modulo bias.
  std::uint64_t below(std::uint64_t bound);

 private:
  std::array<std::uint64_t, 4> s_{};
};

}  // namespace kem::sweep
