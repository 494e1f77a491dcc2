#pragma once
// Dimensions of the model state. Model indices are 1-based and stay 1-based in the
// arrays (index 0 unused): slot n, layer k and pathway j are written as they are counted.
#include <array>
#include <cstddef>
#include <string_view>

namespace kem {

inline constexpr int kMaxSlots = 46;     // nuclide slots and the radon group
inline constexpr int kMaxNuclides = 46;  // nuclides on a deck
inline constexpr int kMaxYears = 10000;  // simulation years (year 0 where used)
inline constexpr int kBins = 11;         // millennium bins 1..10, 11 = in transit
inline constexpr int kLayers = 3;        // 1 active, 2 top, 3 bottom
inline constexpr int kWasteForms = 3;    // 1 absorbing, 2 solidified, 3 metals
inline constexpr int kPathways =
    4;  // input order: 1 ingestion, 2 inhalation, 3 air immersion, 4 ground surface
inline constexpr int kEffects = 3;       // 1 fatal cancer, 2 cancer incidence, 3 genetic
inline constexpr int kRadonParents = 5;  // RA-226, TH-230, U-234, PU-238, U-238
inline constexpr int kChains = 13;       // daughter in-growth chains
inline constexpr int kDistributionCoefficients = 4;  // surface, waste, vertical, aquifer

// A 1-based array of n elements (index 0 unused).
template <class T, int n>
using Array1 = std::array<T, static_cast<std::size_t>(n) + 1>;
// A 1-based table [i][j].
template <class T, int n, int m>
using Table1 = Array1<Array1<T, m>, n>;
// Per slot.
template <class T>
using PerSlot = Array1<T, kMaxSlots>;
// Per year, 0..kMaxYears.
template <class T>
using PerYear = std::array<T, static_cast<std::size_t>(kMaxYears) + 1>;

// A nuclide name: a fixed field of 8 characters padded with blanks.
struct NuclideName {
  std::array<char, 8> chars{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::string_view view() const { return {chars.data(), chars.size()}; }
  bool operator==(std::string_view s) const { return view() == s; }
  void assign(std::string_view s) {
    for (std::size_t i = 0; i < chars.size(); ++i) chars[i] = i < s.size() ? s[i] : ' ';
  }
};

}  // namespace kem
