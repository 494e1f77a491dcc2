#include "hydrology/waste_water_balance.h"

#include <algorithm>

#include "hydrology/cap_failure.h"

namespace kem {

void waste_water_balance(int year, const DeckValues& deck, const LayerGeometry& geometry,
                         WaterState& water) {
  const float area = deck.contaminated_area;
  const float porosity = deck.bottom_layer_porosity;
  const float f = cap_failure_fraction(year, deck, geometry);
  water.cap_failure_this_year = f;

  const float inflow =
      (deck.natural_soil_infiltration * f + (1.0f - f) * water.top_layer_infiltration) * area;
  water.waste_infiltration = inflow / area;
  water.waste_water_volume = water.waste_water_volume + inflow;

  water.waste_water_depth =
      std::min(water.waste_water_volume / (porosity * area), geometry.total_layer_depth);

  // What the soil below can take in a year drains; the rest waits for the next year.
  const float drainage_capacity = deck.conductivity_below_waste * area * 1.0f;
  water.aquifer_water_volume = std::min(water.waste_water_volume, drainage_capacity);
  water.waste_water_volume = water.waste_water_volume - water.aquifer_water_volume;

  // Water beyond what the layers can hold runs over the rim of the site.
  const float storage_capacity = geometry.total_layer_depth * porosity * area;
  water.overflow_volume = water.waste_water_volume - storage_capacity;
  if (water.overflow_volume > 0.0f) {
    water.waste_water_volume = storage_capacity;
  } else {
    water.overflow_volume = 0.0f;
  }
}

}  // namespace kem
