#pragma once
// The run's soil loss (universal soil loss equation).
#include "deck/deck_values.h"
#include "transport/transport_state.h"

namespace kem {

// Sets annual_soil_loss and surface_erosion_rate of `transport`.
void derive_soil_loss(const DeckValues& deck, TransportState& transport);

}  // namespace kem
