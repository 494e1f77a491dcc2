/*
 * Adds up one slot's external exposure: active layer and local deposit first, then the deeper
 * layers, then the basement floor. It reads local_soil_conc and basement_shielding_factor, which
 * must be set beforehand.
 */
#include "exposure/external_exposure.h"

#include <algorithm>
#include <cmath>

#include "exposure/layer_totals.h"

namespace kem {

void compute_external_exposure(int n, int year, const DeckValues& deck, const SlotTable& slots,
                               const ExposureTables& tables, const FloorShares& f,
                               const Layers& layers, IntakeState& intakes) {
  // The start year itself still counts as zero.
  if (year <= deck.residence_start_year) {
    intakes.external_exposure[n] = 0.0f;
    return;
  }
  const float a = slots.shallow_exposure_coefficient[n];
  const float b = slots.deep_exposure_coefficient[n];
  const float area = deck.contaminated_area;
  const float onsite = deck.onsite_population;
  const float ha = layers.geometry.active_soil_depth;
  const float ht = layers.geometry.top_layer_thickness;
  const float hb = layers.geometry.bottom_layer_thickness;
  const float i_act = active_layer_total(layers, n);
  const float i_top = top_layer_total(layers, n);
  const float i_bot = bottom_layer_total(layers, n);

  float e = i_act * onsite / area / ha * a +
            intakes.local_soil_conc[n] * deck.local_population * deck.soil_bulk_density * 1000.0f;
  if (a < b) {
    // The layers below the active one, each through the soil above it.
    const float mu = tables.soil_attenuation[n];
    // c is the coefficient for all soil down to the current depth, so differences give each
    // layer's part. With a = 1, b = 2 and both layers 0.15 m, c becomes 1.5 and the top layer adds
    // 0.5. Without a top layer c stays a.
    float c = a;
    if (ht > 0.0f) {
      c = (1.0f - std::exp(-(ht + ha) * mu)) * b;
      e += i_top * onsite / (ht * area) * (c - a);
    }
    if (layers.geometry.total_layer_depth > ha) {
      const float d = (1.0f - std::exp(-layers.geometry.total_layer_depth * mu)) * b;
      if (hb > 0.0f) e += i_bot / (hb * area) * (d - c) * onsite;
    }
    e = deck.outdoor_fraction * e / a;
  }

  // The basement floor: each layer's share of the basement depth.
  const float depth = deck.basement_depth;
  float floor = 0.0f;
  // floor_shares divides by the depth, so its shares are unusable at depth 0.
  if (depth > 0.0f) floor = i_act * f.active_share / area / ha;
  if (f.top_depth > 0.0f) floor += i_top * f.top_share / area / ht;
  // A positive top_depth implies ht > 0, but bottom_depth is not capped by the layer, so hb needs
  // its own test.
  if (hb > 0.0f && f.bottom_depth > 0.0f) floor += i_bot * f.bottom_share / area / hb;
  e += deck.indoor_fraction * onsite * intakes.basement_shielding_factor[n] * floor;
  intakes.external_exposure[n] = e;
}

}  // namespace kem
