#pragma once
// A small model state for the exposure tests: a 0.5 m active layer of 100 m^2 over a 1 m
// top and a 1 m bottom layer, food-chain values that make hand-worked numbers round, and
// nuclides that neither decay nor carry risk unless a test says so.
#include <memory>
#include <string_view>

#include "exposure/root_zone.h"
#include "run/model_state.h"

namespace kem::test {

inline std::unique_ptr<ModelState> make_exposure_state(int nuclides, bool radon_group) {
  auto state = std::make_unique<ModelState>();
  SlotTable& s = state->slots;
  s.nuclide_count = nuclides;
  s.radon_group = radon_group;
  s.slot_count = radon_group ? nuclides + 6 : nuclides;
  for (int n = 1; n <= s.slot_count; ++n) {
    s.nuclide_name[n].assign(n > nuclides ? "RN-222  " : "CS-137  ");
    if (n > nuclides) continue;
    s.air_retention[n] = 0.25f;
    s.water_retention[n] = 0.25f;
    s.cow_milk_transfer[n] = 0.01f;
    s.goat_milk_transfer[n] = 0.1f;
    s.meat_transfer[n] = 0.02f;
    s.soil_to_leafy_transfer[n] = 0.5f;
    s.soil_to_reproductive_transfer[n] = 0.2f;
  }

  DeckValues& d = state->deck;
  d.simulation_years = 10;
  d.residence_start_year = 0;
  d.contaminated_area = 100.0f;
  d.soil_bulk_density = 1.5f;
  d.active_layer_soil_mass = 75000.0f;  // 1.5 g/cc x 0.5 m x 100 m^2 x 1000
  d.soil_surface_density = 750.0f;      // 1.5 g/cc x 0.5 m x 1000
  d.grass_productivity = 2.0f;
  d.vegetation_productivity = 2.0f;
  d.weathering_constant = 0.001f;
  d.grass_exposure_period = 1000.0f;
  d.crop_exposure_period = 1000.0f;
  d.root_depth = 1.0f;
  d.grazing_fraction = 1.0f;
  d.fresh_feed_fraction = 0.5f;
  d.cattle_feed = 50.0f;
  d.goat_feed = 6.0f;
  d.absolute_humidity = 8.0f;
  d.c14_equilibrium_ratio = 0.1f;
  d.deposition_velocity = 0.001f;
  d.cow_water = 60.0f;
  d.goat_water = 8.0f;
  d.beef_water = 40.0f;
  d.onsite_population = 2.0f;
  d.local_population = 10.0f;
  d.inhalation_rate = 8000.0f;
  d.indoor_fraction = 0.4f;
  d.outdoor_fraction = 0.6f;
  d.inhalation_occupancy_factor = (0.4f * 0.4f + 0.6f) / 0.6f;

  LayerGeometry& g = state->layers.geometry;
  g.active_soil_depth = 0.5f;
  g.top_layer_thickness = 1.0f;
  g.bottom_layer_thickness = 1.0f;
  g.total_layer_depth = 2.5f;
  state->year.saved_layer_geometry = g;
  return state;
}

// The nine air-deposition foods of slot n in the order of the report's table.
inline std::array<float, 9> air_foods(const FoodState& f, int n) {
  return {f.leafy_air_onsite[n],     f.produce_air_onsite[n],  f.leafy_air_local[n],
          f.produce_air_local[n],    f.cow_milk_air_onsite[n], f.cow_milk_air_local[n],
          f.goat_milk_air_onsite[n], f.goat_milk_air_local[n], f.beef_air_onsite[n]};
}

// The run's tables of the state as it stands (a test may change the deck first), as the
// start-up forms them.
inline const ExposureTables& built_tables(ModelState& s) {
  build_exposure_tables(s.deck, s.slots, s.exposure_tables);
  return s.exposure_tables;
}

// The root weights of the state's geometry, as the exposure pass forms them for a year.
inline LayerWeights year_root_weights(const ModelState& s) {
  return root_zone_weights(s.layers.geometry, s.deck.root_depth);
}

inline std::array<float, 9> irrigation_foods(const FoodState& f, int n) {
  return {f.leafy_irr_onsite[n],     f.produce_irr_onsite[n],  f.leafy_irr_local[n],
          f.produce_irr_local[n],    f.cow_milk_irr_onsite[n], f.cow_milk_irr_local[n],
          f.goat_milk_irr_onsite[n], f.goat_milk_irr_local[n], f.beef_irr_onsite[n]};
}

}  // namespace kem::test
