#pragma once
// The leaching models a deck may name: 1 and 2 with sorption (2 with solubility limits),
// 3 with release fractions. Any other number stops a run at the first leaching.

namespace kem {

inline bool is_leaching_option(int option) {
  return option >= 1 && option <= 3;
}

}  // namespace kem
