#pragma once
// The terms of the exposure that stay the same for the whole run, formed once at start-up
// from the deck and the slot table: the decay of each plant and animal product over its
// fixed times, each slot's attenuation in soil and its food-chain model.
#include <cmath>

#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "exposure/food_model.h"
#include "ground/dimensions.h"

namespace kem {

// The terms of a plant concentration that depend only on the slot's decay constant and
// the deck (weathering constant, exposure period, hold-up time, yield): the share retained
// over the exposure period, 1 - exp(-lambda_e te), the decay over the hold-up time,
// exp(-th lambda_h), and the divisor Y lambda_e.
struct PlantTerms {
  float retained = 0.0f;  //!< -
  float holdup = 0.0f;    //!< -
  float divisor = 0.0f;   //!< kg/m^2 per h
};

inline PlantTerms plant_terms(float decay_constant, float weathering_constant,
                              float exposure_period, float holdup_time, float yield) {
  const float lambda_h = decay_constant / 8760.0f;
  const float lambda_e = lambda_h + weathering_constant;
  return {1.0f - std::exp(-lambda_e * exposure_period), std::exp(-holdup_time * lambda_h),
          yield * lambda_e};
}

// The decay of the animal products over the feed-to-receptor time (milk) and the slaughter
// time (beef).
struct AnimalTerms {
  float milk = 0.0f;  //!< -
  float beef = 0.0f;  //!< -
};

inline AnimalTerms animal_terms(float decay_constant, float feed_to_receptor_time,
                                float slaughter_time) {
  const float lambda_h = decay_constant / 8760.0f;
  return {std::exp(-feed_to_receptor_time * lambda_h), std::exp(-slaughter_time * lambda_h)};
}

// The terms of one slot's food chains (the same from air and from irrigation).
struct FoodChainTerms {
  PlantTerms pasture;
  PlantTerms stored_feed;
  PlantTerms leafy;
  PlantTerms produce;
  AnimalTerms animal;
};

FoodChainTerms food_chain_terms(float decay_constant, const DeckValues& deck);

// Attenuation per metre of soil from the shallow (a) and deep (b) coefficients, a < b.
inline float soil_attenuation(float shallow, float deep) {
  return -std::log(1.0f - shallow / deep) / 0.15f;
}

struct ExposureTables {
  PerSlot<FoodChainTerms> food_chain{};
  PerSlot<float> soil_attenuation{};  //!< 1/m; 0 unless shallow < deep, which alone uses it
  //! the food chains' model of each slot, chosen by its name (compared once, not every year)
  PerSlot<FoodModel> food_model{};
};

void build_exposure_tables(const DeckValues& deck, const SlotTable& slots, ExposureTables& tables);

}  // namespace kem
