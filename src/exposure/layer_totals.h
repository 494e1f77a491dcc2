#pragma once
// The activity of a layer: its four inventories summed left to right in single precision,
// in the order of the annual summary.
#include "deck/layers.h"

namespace kem {

inline float active_layer_total(const Layers& l, int n) {
  return l.dissolved_inventory[kActive][n] + l.absorbing_inventory[kActive][n] +
         l.metal_inventory[kActive][n] + l.solidified_inventory[kActive][n];
}

inline float top_layer_total(const Layers& l, int n) {
  return l.dissolved_inventory[kTop][n] + l.solidified_inventory[kTop][n] +
         l.absorbing_inventory[kTop][n] + l.metal_inventory[kTop][n];
}

inline float bottom_layer_total(const Layers& l, int n) {
  return l.dissolved_inventory[kBottom][n] + l.solidified_inventory[kBottom][n] +
         l.metal_inventory[kBottom][n] + l.absorbing_inventory[kBottom][n];
}

}  // namespace kem
