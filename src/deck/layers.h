#pragma once
// The soil layers: their geometry (changed by erosion year by year) and the twelve
// inventories of every slot, four per layer.
#include "ground/dimensions.h"

namespace kem {

inline constexpr int kActive = 1;
inline constexpr int kTop = 2;
inline constexpr int kBottom = 3;

struct LayerGeometry {
  float active_soil_depth = 0.0f;       //!< m
  float top_layer_thickness = 0.0f;     //!< m
  float bottom_layer_thickness = 0.0f;  //!< m
  float total_layer_depth = 0.0f;       //!< m
};

struct Layers {
  // active_soil_depth is read from card 21 straight into the geometry (0 or less: 0.1);
  // it is the one copy every formula reads.
  LayerGeometry geometry;
  // [layer][slot], Bq
  Array1<PerSlot<float>, kLayers> dissolved_inventory{};          //!< Bq
  Array1<PerSlot<float>, kLayers> absorbing_inventory{};          //!< Bq
  Array1<PerSlot<float>, kLayers> solidified_inventory{};         //!< Bq
  Array1<PerSlot<float>, kLayers> metal_inventory{};              //!< Bq
  Array1<PerSlot<float>, kLayers> initial_absorbing_inventory{};  //!< Bq
  PerSlot<float> total_inventory{};                               //!< Bq
};

}  // namespace kem
