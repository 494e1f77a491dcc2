#pragma once
// Food concentrations from air deposition and from irrigation and animal drinking water,
// for the onsite resident and the local population, and the values the food chains share
// with the exposure pass.
#include "ground/dimensions.h"

namespace kem {

struct FoodState {
  // From air deposition.
  PerSlot<float> leafy_air_onsite{};      //!< pBq/kg
  PerSlot<float> produce_air_onsite{};    //!< pBq/kg
  PerSlot<float> leafy_air_local{};       //!< pBq/kg
  PerSlot<float> produce_air_local{};     //!< pBq/kg
  PerSlot<float> cow_milk_air_onsite{};   //!< pBq/L
  PerSlot<float> cow_milk_air_local{};    //!< pBq/L
  PerSlot<float> goat_milk_air_onsite{};  //!< pBq/L
  PerSlot<float> goat_milk_air_local{};   //!< pBq/L
  PerSlot<float> beef_air_onsite{};       //!< pBq/kg
  // From irrigation and animal drinking water.
  PerSlot<float> leafy_irr_onsite{};      //!< pBq/kg
  PerSlot<float> produce_irr_onsite{};    //!< pBq/kg
  PerSlot<float> leafy_irr_local{};       //!< pBq/kg
  PerSlot<float> produce_irr_local{};     //!< pBq/kg
  PerSlot<float> cow_milk_irr_onsite{};   //!< pBq/L
  PerSlot<float> cow_milk_irr_local{};    //!< pBq/L
  PerSlot<float> goat_milk_irr_onsite{};  //!< pBq/L
  PerSlot<float> goat_milk_irr_local{};   //!< pBq/L
  PerSlot<float> beef_irr_onsite{};       //!< pBq/kg

  PerSlot<float> air_deposit_year{};     //!< pBq/m^2, the year's deposit from air
  PerSlot<float> irr_deposit_year{};     //!< pBq/m^2, the year's deposit from irrigation
  PerSlot<float> root_zone_conc{};       //!< Bq/kg, what roots took up this year
  PerSlot<float> air_deposition_rate{};  //!< pBq/m^2/h
  //! Bq/L: irrigation water, animal drinking water or drinking water, as last set
  PerSlot<float> food_water_conc{};
  float local_air_ratio = 0.0f;    //!< -, local over onsite air concentration
  float local_water_ratio = 0.0f;  //!< -, local over onsite food_water_conc
};

}  // namespace kem
