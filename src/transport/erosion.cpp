/*
 * Takes one nuclide slot through the surface losses of a year and computes its dust release to the
 * air. In erode_and_runoff, runoff leaves first, then erosion takes its share of what remains, and
 * only then do the layers below refill the active layer, so material moved up is not eroded in the
 * same call. The layer thicknesses it reduces carry no slot index, so each call with erosion thins
 * them. resuspension_source works separately, from a surface activity handed to it.
 */
#include "transport/erosion.h"

#include <algorithm>

#include "ground/zero_limit.h"

namespace kem {

namespace {

// Moves the share s of layer k's four inventories of slot n into the active layer.
void move_share(int k, int n, float s, Layers& layers) {
  // The gain is booked before the layer is scaled down, because the second line overwrites the
  // amount that the first one needs.
  for (auto* inventory : {&layers.dissolved_inventory, &layers.absorbing_inventory,
                          &layers.solidified_inventory, &layers.metal_inventory}) {
    (*inventory)[kActive][n] += s * (*inventory)[k][n];
    (*inventory)[k][n] *= (1.0f - s);
  }
}

// Moves all of layer k's four inventories of slot n into the active layer.
void move_all(int k, int n, Layers& layers) {
  for (auto* inventory : {&layers.dissolved_inventory, &layers.absorbing_inventory,
                          &layers.solidified_inventory, &layers.metal_inventory}) {
    (*inventory)[kActive][n] += (*inventory)[k][n];
    (*inventory)[k][n] = 0.0f;
  }
}

// Drops the inventories instead of moving them; used for a top layer that has no thickness left.
void clear_layer(int k, int n, Layers& layers) {
  for (auto* inventory : {&layers.dissolved_inventory, &layers.absorbing_inventory,
                          &layers.solidified_inventory, &layers.metal_inventory}) {
    (*inventory)[k][n] = 0.0f;
  }
}

}  // namespace

void erode_and_runoff(int n, float surface_erosion_rate, float runoff_volume,
                      const DeckValues& deck, Layers& layers, ReleaseState& release,
                      ConcentrationState& concentrations) {
  const float e = surface_erosion_rate;
  float& dissolved = layers.dissolved_inventory[kActive][n];
  float& absorbing = layers.absorbing_inventory[kActive][n];
  float& to_stream = release.stream_input_onsite[n];

  // Runoff and overflow.
  const float runoff = std::min(release.pore_water_conc[n] * runoff_volume, dissolved);
  // The plain assignment starts the stream input anew for this call; overflow and eroded activity
  // are added to it below. Runoff is capped by the dissolved inventory: 2 per unit volume times 30
  // would be 60, but an inventory of 50 gives only 50.
  to_stream = runoff;
  dissolved = non_negative(dissolved - runoff);
  to_stream += release.site_overflow[n];

  // Erosion of the active layer; the eroded share never exceeds the whole layer.
  LayerGeometry& g = layers.geometry;
  // Eroding 0.05 of a depth of 0.15 takes a third. Only the dissolved and absorbing inventories
  // are eroded, although the refill moves all four.
  const float r = std::min(e / g.active_soil_depth, 1.0f);
  const float eroded_absorbing = non_negative(r * absorbing);
  const float eroded_dissolved = non_negative(r * dissolved);
  to_stream = eroded_dissolved + to_stream + eroded_absorbing;
  absorbing = non_negative((1.0f - r) * absorbing);
  dissolved = non_negative((1.0f - r) * dissolved);

  // The active layer keeps its thickness and is refilled from below.
  float& h_1 = g.top_layer_thickness;
  float& h_2 = g.bottom_layer_thickness;
  const float h_a = g.active_soil_depth;
  // The cases run from the top layer down. With h_1 = 0.3, h_2 = 2 and e = 0.5, all of the top
  // layer moves up, then 0.2 / 2 = 0.1 of the bottom one, leaving h_2 = 1.8. If both layers are
  // already gone, nothing moves and the geometry stays.
  if (e != 0.0f) {
    if (h_1 >= e) {
      move_share(kTop, n, e / h_1, layers);
      h_1 = h_1 - e;
      g.total_layer_depth = h_1 + h_2 + h_a;
    } else if (h_1 > 0.0f && h_1 + h_2 > e) {
      move_all(kTop, n, layers);
      move_share(kBottom, n, (e - h_1) / h_2, layers);
      // h_1 is still read here, so it may be set to zero only afterwards.
      h_2 = h_2 - (e - h_1);
      h_1 = 0.0f;
      g.total_layer_depth = h_2 + h_a;
    } else if (h_1 > 0.0f) {
      move_all(kTop, n, layers);
      move_all(kBottom, n, layers);
      h_1 = 0.0f;
      h_2 = 0.0f;
      g.total_layer_depth = h_a;
    } else if (h_2 > 0.0f && h_2 >= e) {
      move_share(kBottom, n, e / h_2, layers);
      h_2 = h_2 - e;
      h_1 = 0.0f;
      g.total_layer_depth = h_2 + h_a;
    } else if (h_2 > 0.0f) {
      move_all(kBottom, n, layers);
      clear_layer(kTop, n, layers);
      h_1 = 0.0f;
      h_2 = 0.0f;
      g.total_layer_depth = h_a;
    }
  }

  float conc = dissolved / deck.active_layer_soil_mass;
  // The limit lies below the normal single-precision range, which ends near 1.18e-38. The
  // inventory used already includes what the refill brought up.
  if (conc < 9.99995e-41f) conc = 0.0f;
  concentrations.surface_soil_conc[n] = conc;
}

void resuspension_source(int n, float surface_activity, float resuspension_factor,
                         const DeckValues& deck, ReleaseState& release) {
  const float air_conc = resuspension_factor * surface_activity;
  const float w = deck.site_width;
  const float h_b = release.air_box_height;
  // The share of the dust that settles while the wind crosses the site. At 0.01 m/s over 100 m,
  // with wind 2 m/s and box height 1 m, it is 0.5. Below the cap, wind speed and box height cancel
  // from the release rate, leaving air_conc times fall velocity times w squared.
  const float settling =
      std::min(deck.gravitational_fall_velocity * w / (deck.wind_speed * h_b), 1.0f);
  release.atmospheric_release_rate[n] = air_conc * w * deck.wind_speed * h_b * settling;
}

}  // namespace kem
