#pragma once
#include <string_view>
// Reading cards 1 to 28 of the deck, group by group, with the values derived at input
// right after the cards they come from. Each reader consumes exactly its cards.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "records/input_unit.h"

namespace kem {

// Cards 1 to 4; then site_location and the application_years adjustment.
void read_control_cards(records::InputUnit& deck, DeckValues& values);
// The seven comment cards and cards 12 to 14; then contaminated_area and
// contamination_depth.
void read_site_cards(records::InputUnit& deck, DeckValues& values);
// Cards 15 and 16; then vertical_gradient, vertical_water_velocity and
// boundary_well_distance.
void read_aquifer_cards(records::InputUnit& deck, DeckValues& values);
// Cards 17 to 19; then release_height and the absolute basement_pressure_drop.
void read_atmosphere_cards(records::InputUnit& deck, DeckValues& values);
// Cards 20 to 22; after card 21 the active_soil_depth floor, the application-mode
// settings and soil_surface_density.
void read_surface_cards(records::InputUnit& deck, DeckValues& values, LayerGeometry& geometry);
// Cards 23 to 26, the food-chain cards.
void read_food_chain_cards(records::InputUnit& deck, DeckValues& values);
// The values derived after card 22 that also need card 26: site_width,
// annual_irrigation_depth, natural_soil_infiltration, the density_below_waste
// replacement and the two runoff bounds, in this order.
void derive_surface_water_values(DeckValues& values);
// Cards 27 and 28; then dispersion_distance.
void read_intake_cards(records::InputUnit& deck, DeckValues& values);

// What run-wide card 1..28 holds ("site", "aquifer"), for messages and the deck reference.
std::string_view card_subject(int card);

}  // namespace kem
