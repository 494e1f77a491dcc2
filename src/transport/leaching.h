#pragma once
// Leaching from the waste: the waste forms release into a dissolved pool in each soil
// layer, the water passing through carries it down towards the aquifer and over the rim.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "transport/leaching_terms.h"
#include "transport/release_state.h"
#include "transport/transport_state.h"

namespace kem {

// The water of one year that reaches the waste, as the water balance and the runoff give
// it.
struct LeachingWater {
  float aquifer_water_volume = 0.0f;    //!< m^3 leaving downward
  float overflow_volume = 0.0f;         //!< m^3 overflowing the site
  float waste_infiltration = 0.0f;      //!< m/yr
  float hydraulic_conductivity = 0.0f;  //!< m/yr
  float runoff_volume = 0.0f;           //!< m^3
  LayerWaterShares layer_water;         //!< of the year's geometry (leaching_water)
};

// The year's water, with the shares of the layers of `geometry` (every slot of the year
// starts from it).
LeachingWater leaching_water(float aquifer_water_volume, float overflow_volume,
                             float waste_infiltration, float hydraulic_conductivity,
                             float runoff_volume, const DeckValues& deck,
                             const LayerGeometry& geometry);

// Activity the degrading container frees this year from the held activity `held`
// (lowered in place), with `reference` the activity held at the start.
float container_release(int year, int release_start_year, int release_end_year, float reference,
                        float& held);

// One year's leaching of slot n: sets leached_to_aquifer, site_overflow and
// pore_water_conc of the slot and updates its inventories. An invalid leaching option
// stops the run (FatalStop) once a slot is leached in a year with water.
void leach_nuclide(int n, const LeachingWater& water, int year, int release_start_year,
                   int release_end_year, const DeckValues& deck, const SlotTable& slots,
                   const TransportState& transport, Layers& layers, ReleaseState& release);

}  // namespace kem
