/*
 * Splits the waste of the two buried layers at the active soil depth, which ends within the top
 * layer, within the bottom layer or below both. One case is chosen from the depths for the whole
 * deck; it sets the geometry once and then drives split_form for each nuclide slot and waste form.
 * The shares move in place, so a second call on the same layers would overwrite active and lose
 * the first share.
 */
#include "deck/active_layer_split.h"

#include <algorithm>

#include "ground/zero_limit.h"

namespace kem {
namespace {

enum class SplitCase { inside_top, into_bottom, everything };

// One waste form of one slot: active is the active-layer inventory, top and bottom the
// inventories of the layers below.
void split_form(SplitCase split, float d, float h1, float h2, float& active, float& top,
                float& bottom) {
  active = 0.0f;
  switch (split) {
    case SplitCase::inside_top:
      active = top * d / h1;
      top = (1.0f - d / h1) * top;
      break;
    case SplitCase::into_bottom:
      // active is taken before top and bottom change, since it needs their old values. With d =
      // 0.5, h1 = 0.2 and h2 = 1, active gets all of top plus 0.3 of bottom, and 0.7 of bottom
      // stays.
      active = (d - h1) * bottom / h2 + top;
      top = 0.0f;
      bottom = (1.0f - (d - h1) / h2) * bottom;
      break;
    case SplitCase::everything:
      active = top + bottom;
      top = 0.0f;
      bottom = 0.0f;
      break;
  }
}

}  // namespace

void split_active_layer(const DeckValues& v, int nuclide_count, Layers& layers) {
  LayerGeometry& g = layers.geometry;
  const float d = g.active_soil_depth;
  const float h1 = v.input_top_layer_thickness;
  const float h2 = v.input_bottom_layer_thickness;
  const float depth = v.contamination_depth;
  // Case A needs h1 >= d >= 0.1 and case B h2 >= d - h1 > 0: no division by zero.
  const SplitCase split = h1 >= d      ? SplitCase::inside_top
                          : d <= depth ? SplitCase::into_bottom
                                       : SplitCase::everything;

  g.top_layer_thickness = 0.0f;
  g.bottom_layer_thickness = 0.0f;
  g.total_layer_depth = 0.0f;
  switch (split) {
    case SplitCase::inside_top:
      g.top_layer_thickness = non_negative(h1 - d);
      g.bottom_layer_thickness = h2;
      break;
    case SplitCase::into_bottom:
      g.top_layer_thickness = 0.0f;
      g.bottom_layer_thickness = non_negative(depth - d);
      break;
    case SplitCase::everything:
      break;
  }
  // This sum comes to h1 + h2 in the first case, depth in the second and d alone in the third.
  g.total_layer_depth = g.top_layer_thickness + g.bottom_layer_thickness + d;

  for (int n = 1; n <= nuclide_count; ++n) {
    split_form(split, d, h1, h2, layers.absorbing_inventory[kActive][n],
               layers.absorbing_inventory[kTop][n], layers.absorbing_inventory[kBottom][n]);
    split_form(split, d, h1, h2, layers.solidified_inventory[kActive][n],
               layers.solidified_inventory[kTop][n], layers.solidified_inventory[kBottom][n]);
    split_form(split, d, h1, h2, layers.metal_inventory[kActive][n],
               layers.metal_inventory[kTop][n], layers.metal_inventory[kBottom][n]);
    for (int layer = 1; layer <= kLayers; ++layer)
      layers.initial_absorbing_inventory[layer][n] = layers.absorbing_inventory[layer][n];
  }
}

}  // namespace kem
