#pragma once
// What the air and irrigation food chains share: the choice of model by nuclide name and
// the division that gives 0 for a zero divisor (a zero yield, humidity or loss constant).
#include "ground/dimensions.h"

namespace kem {

enum class FoodModel { general, tritium, carbon14 };

// Compared on all eight characters, case-sensitively; the first match decides.
inline FoodModel food_model(const NuclideName& name) {
  if (name == "H-3     ") return FoodModel::tritium;
  if (name == "C-14    ") return FoodModel::carbon14;
  return FoodModel::general;
}

inline float food_chain_divide(float numerator, float divisor) {
  return divisor == 0.0f ? 0.0f : numerator / divisor;
}

}  // namespace kem
