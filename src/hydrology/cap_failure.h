#pragma once
// The failed fraction of the cap over the waste in a year.
#include "deck/deck_values.h"
#include "deck/layers.h"

namespace kem {

// Failed fraction of the cap in `year`: 1 once erosion has thinned the top layer to
// 0.01 m or less; otherwise the linear growth between the deck's two failure years.
float cap_failure_fraction(int year, const DeckValues& deck, const LayerGeometry& geometry);

}  // namespace kem
