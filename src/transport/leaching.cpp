#include "transport/leaching.h"

#include <algorithm>

#include "deck/leaching_option.h"
#include "ground/zero_limit.h"
#include "records/errors.h"

namespace kem {

namespace {

// The degraded share of the containers in a year: the same for every layer and slot.
float container_degraded(int year, int release_start_year, int release_end_year) {
  float degraded = 1.0f;
  // After the end of a forward schedule the quotient is at least 1 and the bound gives 1:
  // the division is spared in those years.
  const bool ended = release_end_year > release_start_year && year >= release_end_year;
  if (release_end_year != release_start_year && !ended) {
    degraded = static_cast<float>(std::max(year - release_start_year, 0)) /
               static_cast<float>(release_end_year - release_start_year);
    degraded = std::min(degraded, 1.0f);
  }
  return degraded;
}

float release_from_container(float degraded, float reference, float& held) {
  const float held_before = held;
  held = std::min(held, (1.0f - degraded) * reference);
  return held_before - held;
}

}  // namespace

float container_release(int year, int release_start_year, int release_end_year, float reference,
                        float& held) {
  return release_from_container(container_degraded(year, release_start_year, release_end_year),
                                reference, held);
}

namespace {

// One layer as leaching sees it.
struct LayerWater {
  int k;            // layer 1..3
  float water;      // m^3 passing the layer this year
  float thickness;  // m
  float density;    // g/cc
};

// What every layer of a slot shares in a year: formed once per slot, not once per layer.
struct SlotYear {
  float degraded;       // -, the containers' degraded share
  bool below_capacity;  // the infiltration is below the hydraulic conductivity
  float limit;          // Bq/m^3, the solubility limit (option 2 with a solubility given)
};

// Concentration in the water of layer k, by the leaching option; moves the freed
// absorbing activity (and, for options 1 and 2, the dissolved pool) into `pool`.
float layer_concentration(int n, const LayerWater& layer, float& pool, const LeachingWater& water,
                          const SlotYear& terms, const DeckValues& deck, const SlotTable& slots,
                          Layers& layers) {
  const int k = layer.k;
  const int option = deck.leaching_option;
  if (!is_leaching_option(option)) {
    // The stop's own message on standard output; the report has no line of it.
    throw FatalStop(" *** ERROR ***  INVALID LEACHING PARAMETER", "INVALID LEACHING PARAMETER");
  }
  float& dissolved = layers.dissolved_inventory[k][n];
  const float freed = release_from_container(
      terms.degraded, layers.initial_absorbing_inventory[k][n], layers.absorbing_inventory[k][n]);
  if (option == 3) {
    // Release fractions, no sorption: the dissolved pool gives up its share each year.
    dissolved += freed;
    const float fa = deck.absorbing_release_fraction;
    pool = dissolved * fa + pool;
    dissolved = (1.0f - fa) * dissolved;
    return layer.water == 0.0f ? 0.0f : pool / layer.water;
  }
  pool = (freed + dissolved) + pool;
  dissolved = 0.0f;  // what stays behind comes back at the end of the layer's step
  const float effective_volume =
      slots.kd[n][2] * layer.density * layer.thickness * deck.contaminated_area + layer.water;
  float c = effective_volume == 0.0f ? 0.0f : pool / effective_volume;
  const float q = water.waste_infiltration;
  const float ks = water.hydraulic_conductivity;
  if (terms.below_capacity) c = q * c / ks;
  if (option == 2 && slots.solubility[n] > 0.0f && c > terms.limit) c = terms.limit;
  return c;
}

}  // namespace

LeachingWater leaching_water(float aquifer_water_volume, float overflow_volume,
                             float waste_infiltration, float hydraulic_conductivity,
                             float runoff_volume, const DeckValues& deck,
                             const LayerGeometry& geometry) {
  LeachingWater water{aquifer_water_volume,   overflow_volume, waste_infiltration,
                      hydraulic_conductivity, runoff_volume,   {}};
  water.layer_water =
      layer_water_shares(geometry, deck.contaminated_area * waste_infiltration, runoff_volume);
  return water;
}

void leach_nuclide(int n, const LeachingWater& water, int year, int release_start_year,
                   int release_end_year, const DeckValues& deck, const SlotTable& slots,
                   const TransportState& transport, Layers& layers, ReleaseState& release) {
  release.leached_to_aquifer[n] = 0.0f;
  release.site_overflow[n] = 0.0f;
  const float area = deck.contaminated_area;
  const float infiltration_volume = area * water.waste_infiltration;
  // A dry year leaves the waste forms as they are: nothing is released that no water
  // could carry, so no activity leaves the model unaccounted.
  if (!(water.runoff_volume + infiltration_volume > 0.0f)) return;

  // Waste-form release into the pools, in every layer whatever its thickness.
  Array1<float, kLayers> pool{};
  const float fs = deck.solidified_release_fraction;
  const float fm = deck.metal_release_fraction;
  for (int k = 1; k <= kLayers; ++k) {
    pool[k] = layers.solidified_inventory[k][n] * fs + layers.metal_inventory[k][n] * fm;
    layers.solidified_inventory[k][n] *= (1.0f - fs);
    layers.metal_inventory[k][n] *= (1.0f - fm);
  }

  const LayerGeometry& g = layers.geometry;
  const float h_a = g.active_soil_depth;
  const float h_1 = g.top_layer_thickness;
  const float h_2 = g.bottom_layer_thickness;
  const float v_aq = water.aquifer_water_volume;
  const float v_ov = water.overflow_volume;
  // Only the active layer receives the runoff water.
  const float w_1 = water.layer_water.active;
  const float w_2 = water.layer_water.top;
  const float w_3 = water.layer_water.bottom;
  SlotYear terms{container_degraded(year, release_start_year, release_end_year),
                 water.waste_infiltration / water.hydraulic_conductivity < 1.0f, 0.0f};
  if (deck.leaching_option == 2 && slots.solubility[n] > 0.0f) {
    terms.limit = transport.solubility_limit[n];
  }
  auto concentration = [&](const LayerWater& layer, float& p) {
    return layer_concentration(n, layer, p, water, terms, deck, slots, layers);
  };

  // Active layer, always.
  {
    const float c = concentration({kActive, w_1, h_a, deck.soil_bulk_density}, pool[1]);
    const float down = std::min(v_aq * c, pool[1]);
    if (h_1 > 0.0f) {
      pool[2] += down;
    } else if (h_2 > 0.0f) {
      pool[3] += down;
    } else {
      release.leached_to_aquifer[n] = down;
    }
    pool[1] = non_negative(pool[1] - down);
    const float over = std::min(v_ov * c, pool[1]);
    release.site_overflow[n] = over;
    pool[1] = non_negative(pool[1] - over);
    layers.dissolved_inventory[kActive][n] += pool[1];
    release.pore_water_conc[n] = c;
  }
  // Top layer.
  if (h_1 > 0.0f) {
    const float c = concentration({kTop, w_2, h_1, deck.soil_bulk_density}, pool[2]);
    const float down = std::min(v_aq * c, pool[2]);
    if (h_2 > 0.0f) {
      pool[3] += down;
    } else {
      release.leached_to_aquifer[n] = down;
    }
    pool[2] = non_negative(pool[2] - down);
    // The overflowing water carries it up into the active layer.
    const float over = std::min(v_ov * c, pool[2]);
    layers.dissolved_inventory[kActive][n] += over;
    pool[2] = non_negative(pool[2] - over);
    layers.dissolved_inventory[kTop][n] += pool[2];
  }
  // Bottom layer: overflow first, then the downward release.
  if (h_2 > 0.0f) {
    const float c = concentration({kBottom, w_3, h_2, deck.bottom_layer_density}, pool[3]);
    const float over = std::min(v_ov * c, pool[3]);
    if (h_1 > 0.0f) {
      layers.dissolved_inventory[kTop][n] += over;
    } else {
      layers.dissolved_inventory[kActive][n] += over;
    }
    pool[3] = non_negative(pool[3] - over);
    const float down = std::min(v_aq * c, pool[3]);
    release.leached_to_aquifer[n] = down;
    pool[3] = non_negative(pool[3] - down);
    layers.dissolved_inventory[kBottom][n] += pool[3];
  }
}

}  // namespace kem
