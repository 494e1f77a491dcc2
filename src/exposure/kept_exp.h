#pragma once
// std::exp of a float argument that stays the same from year to year (decay over the
// fixed times of the food chains): the last argument and its value are kept, and the same
// argument, bit for bit, gives back the kept value, so the result is always std::exp's.
#include <bit>
#include <cmath>
#include <cstdint>

namespace kem {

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

// The two decay factors of a plant concentration: weathering and decay over the exposure
// period, and decay over the hold-up time.
struct PlantDecay {
  KeptExp exposure;
  KeptExp holdup;
};

// The decay factors of one food chain of one slot: the four plants and the animal products.
struct FoodChainDecay {
  PlantDecay pasture;
  PlantDecay stored_feed;
  PlantDecay leafy;
  PlantDecay produce;
  KeptExp cow_milk;
  KeptExp goat_milk;
  KeptExp beef;
};

}  // namespace kem
