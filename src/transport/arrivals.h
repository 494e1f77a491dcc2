#pragma once
// Dispersed arrival at the boundary well: one year's leached activity of a slot, split
// into equal parts around the centre arrival year, each decayed to its own arrival year.
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "transport/release_state.h"
#include "transport/transport_state.h"

namespace kem {

// Books leached_to_aquifer(n) of year y into aquifer_arrival(n, ...). Arrival years below
// 1 count as year 1; parts arriving after simulation_years are not booked.
void spread_aquifer_arrivals(int n, int y, const DeckValues& deck, const SlotTable& slots,
                             const TransportState& transport, ReleaseState& release);

}  // namespace kem
