#pragma once
// Decay factors of the food chains over their fixed times, which stay the same from year
// to year: each is kept with the arguments it was formed from and formed again only when
// one of them changes, bit for bit, so it is always the direct formula's value.
#include <bit>
#include <cmath>
#include <cstdint>

#include "ground/kept_key.h"

namespace kem {

// The terms of a plant concentration that depend only on the slot's decay constant and
// the deck (weathering constant, exposure period, hold-up time, yield), kept with those
// arguments: the share retained over the exposure period, 1 - exp(-lambda_e te), the
// decay over the hold-up time, exp(-th lambda_h), and the divisor Y lambda_e.
struct PlantDecay {
  KeptKey<5> arguments;
  float retained = 0.0f;
  float holdup = 0.0f;
  float divisor = 0.0f;

  // Forms the terms again unless the arguments are those they were formed from.
  void update(float decay_constant, float weathering_constant, float exposure_period,
              float holdup_time, float yield) {
    if (arguments.same({decay_constant, weathering_constant, exposure_period, holdup_time, yield}))
      return;
    const float lambda_h = decay_constant / 8760.0f;
    const float lambda_e = lambda_h + weathering_constant;
    retained = 1.0f - std::exp(-lambda_e * exposure_period);
    holdup = std::exp(-holdup_time * lambda_h);
    divisor = yield * lambda_e;
  }
};

// The decay factors of the animal products over the feed-to-receptor time (milk) and the
// slaughter time (beef), kept with the decay constant and the two times.
struct AnimalDecay {
  KeptKey<3> arguments;
  float milk = 0.0f;
  float beef = 0.0f;

  void update(float decay_constant, float feed_to_receptor_time, float slaughter_time) {
    if (arguments.same({decay_constant, feed_to_receptor_time, slaughter_time})) return;
    const float lambda_h = decay_constant / 8760.0f;
    milk = std::exp(-feed_to_receptor_time * lambda_h);
    beef = std::exp(-slaughter_time * lambda_h);
  }
};

// The decay factors of one food chain of one slot: the four plants and the animal products.
struct FoodChainDecay {
  PlantDecay pasture;
  PlantDecay stored_feed;
  PlantDecay leafy;
  PlantDecay produce;
  AnimalDecay animal;
};

}  // namespace kem
