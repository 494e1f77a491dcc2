#include "hydrology/cap_failure.h"

namespace kem {

float cap_failure_fraction(int year, const DeckValues& deck, const LayerGeometry& geometry) {
  // Once erosion has taken the top layer away the cap has failed whatever the year.
  if (geometry.top_layer_thickness <= 0.01f) return 1.0f;
  const int start = deck.failure_start_year;
  const int end = deck.failure_end_year;
  if (year < start || end <= start) return 0.0f;
  if (year > end) return deck.failure_end_fraction;
  const float slope =
      (deck.failure_end_fraction - deck.failure_start_fraction) / static_cast<float>(end - start);
  return slope * static_cast<float>(year - start) + deck.failure_start_fraction;
}

}  // namespace kem
