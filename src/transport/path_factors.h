#pragma once
// What the groundwater paths set up once before the years besides the transport table:
// the decay over the paths and the water of the wells and the stream.
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "transport/transport_state.h"

namespace kem {

// Decay over one year and over the path delays, for every transport slot.
void derive_path_decay_factors(const SlotTable& slots, TransportState& transport);

// Dilution volumes at the two wells, water drawn per person from wells and stream, and
// the stream flow raised by the aquifer water the onsite residents do not pump.
void derive_dilution_and_demands(const DeckValues& deck, TransportState& transport);

}  // namespace kem
