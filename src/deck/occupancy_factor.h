#pragma once
// The inhalation occupancy factor, formed once the whole deck has been read.
#include "deck/deck_values.h"

namespace kem {

// inhalation_occupancy_factor = (indoor_fraction x 0.4 + outdoor_fraction) /
// outdoor_fraction; the deck checks have made outdoor_fraction positive.
void derive_occupancy_factor(DeckValues& values);

}  // namespace kem
