/*
 * Relates weighted indoor plus outdoor breathing time to outdoor time alone.
 */
#include "deck/occupancy_factor.h"

namespace kem {

void derive_occupancy_factor(DeckValues& v) {
  // With indoor 0.5, weight 0.4 and outdoor 0.25 this is (0.2 + 0.25) / 0.25 = 1.8.
  v.inhalation_occupancy_factor =
      (v.indoor_fraction * v.indoor_inhalation_weight + v.outdoor_fraction) / v.outdoor_fraction;
}

}  // namespace kem
