// Decay factors over the path delays and the water the paths carry to the people.
#include "transport/path_factors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kem {

void derive_path_decay_factors(const SlotTable& slots, TransportState& transport) {
  for (int slot = 1; slot <= slots.last_transport_slot(); ++slot) {
    const std::size_t n = static_cast<std::size_t>(slot);
    const float lambda = slots.decay_constant[n];
    transport.annual_decay_factor[n] = std::exp(-lambda);
    // Each delay is at most 1e9 years, so their sum needs 64 bits.
    const long long delays = static_cast<long long>(transport.boundary_well_delay[n]) +
                             transport.stream_delay[n] + transport.local_well_delay[n];
    const float exponent = lambda * static_cast<float>(delays);
    transport.total_decay_factor[n] = exponent < 45.0f ? std::exp(-exponent) : 1.0e-20f;
    transport.stream_travel_decay[n] =
        std::exp(std::max(-46.05f, -lambda * static_cast<float>(transport.stream_delay[n])));
  }
}

namespace {

// Groundwater flow through the plume's cross-section at a well `distance` downstream:
// the site width widened on each side at half the dispersion angle.
float dilution_volume(const DeckValues& deck, float distance) {
  return (deck.contaminated_area / deck.length_parallel +
          2.0f * distance * std::tan(deck.aquifer_dispersion_angle / 2.0f)) *
         deck.aquifer_thickness * deck.groundwater_velocity * deck.aquifer_porosity;
}

// m^3 a year: irrigation (39349920 = 8760 h x 4492), drinking, and 15000 L of animal water.
float demand_per_person(const DeckValues& deck, float irrigation_share, float drinking_share,
                        float animal_share) {
  return (irrigation_share * deck.irrigated_fraction * deck.irrigation_rate * 39349920.0f +
          deck.drinking_water_intake * drinking_share + animal_share * 15000.0f) *
         0.001f;
}

}  // namespace

void derive_dilution_and_demands(const DeckValues& deck, TransportState& transport) {
  transport.stream_flow_rate = deck.stream_flow_rate;
  transport.boundary_dilution_volume = dilution_volume(deck, deck.boundary_well_distance);
  transport.local_dilution_volume = dilution_volume(deck, deck.local_well_distance);
  transport.well_demand_per_person = demand_per_person(
      deck, deck.irrigation_from_well, deck.drinking_from_well, deck.animal_water_from_well);
  transport.stream_demand_per_person = demand_per_person(
      deck, deck.irrigation_from_stream, deck.drinking_from_stream, deck.animal_water_from_stream);
  if (transport.boundary_dilution_volume > transport.well_demand_per_person) {
    transport.stream_flow_rate = (deck.stream_flow_rate + transport.boundary_dilution_volume) -
                                 deck.onsite_population * transport.well_demand_per_person;
  }
}

}  // namespace kem
