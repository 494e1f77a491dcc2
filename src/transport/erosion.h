#pragma once
// The site surface: runoff and overflow into the stream, erosion with the refill of the
// active layer from below, and the resuspension source of the air over the site.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "ground/concentration_state.h"
#include "transport/release_state.h"

namespace kem {

// One year's runoff, overflow and erosion of slot n at the erosion rate e (m/yr): sets
// stream_input_onsite(n) and surface_soil_conc(n), moves inventories and lowers the
// layer geometry.
void erode_and_runoff(int n, float surface_erosion_rate, float runoff_volume,
                      const DeckValues& deck, Layers& layers, ReleaseState& release,
                      ConcentrationState& concentrations);

// Release rate to the air (Bq/s) of slot n from its surface activity (Bq/m^2); sets
// atmospheric_release_rate(n).
void resuspension_source(int n, float surface_activity, float resuspension_factor,
                         const DeckValues& deck, ReleaseState& release);

}  // namespace kem
