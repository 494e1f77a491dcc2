#include "transport/soil_loss.h"

namespace kem {

void derive_soil_loss(const DeckValues& deck, TransportState& transport) {
  // The equation gives tons per acre and year; 0.22412 turns that into kg/m^2.
  transport.annual_soil_loss = deck.usle_erodibility * deck.usle_slope_factor *
                               deck.usle_control_factor * deck.sediment_delivery_ratio *
                               deck.usle_rainfall * deck.usle_cover_factor * 0.22412f;
  transport.surface_erosion_rate = transport.annual_soil_loss / (deck.soil_bulk_density * 1000.0f);
}

}  // namespace kem
