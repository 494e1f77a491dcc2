#include "deck/deck_reader.h"

#include "deck/deck_checks.h"
#include "deck/deck_copy.h"
#include "deck/named_input_error.h"
#include "deck/nuclide_cards.h"
#include "deck/run_wide_cards.h"
#include "deck/run_wide_echo.h"

namespace kem {

namespace {

void read_cards(records::InputUnit& deck, records::OutputUnit& report, DeckValues& values,
                SlotTable& slots, Layers& layers, std::vector<DeckProblem>* kept) {
  copy_deck(deck, report);

  read_control_cards(deck, values);
  write_title_block(report, values);
  write_control_heading(report, values);
  // Nothing after card 4 is read on a deck the model cannot hold.
  check_nuclide_count(report, values, kept);
  check_run_length(report, values, kept);
  slots.nuclide_count = values.nuclide_count;
  slots.slot_count = values.nuclide_count;
  write_control_echo(report, values);

  read_site_cards(deck, values);
  write_site_echo(report, values);

  read_aquifer_cards(deck, values);
  write_aquifer_echo(report, values);

  read_atmosphere_cards(deck, values);
  write_atmosphere_echo(report, values);

  // The surface values bounded by the irrigation depth need card 26: the food-chain
  // cards are read before the surface block is written.
  read_surface_cards(deck, values, layers.geometry);
  read_food_chain_cards(deck, values);
  derive_surface_water_values(values);
  write_surface_echo(report, values, layers.geometry);
  write_air_food_chain_echo(report, values);
  write_water_food_chain_echo(report, values);

  read_intake_cards(deck, values);
  write_intake_echo(report, values);

  write_nuclide_heading(report);
  values.active_layer_soil_mass = values.soil_bulk_density * layers.geometry.active_soil_depth *
                                  values.contaminated_area * 1000.0f;
  read_nuclide_cards(deck, report, values, slots, layers, kept);
}

}  // namespace

void read_input_deck(records::InputUnit& deck, records::OutputUnit& report, DeckValues& values,
                     SlotTable& slots, Layers& layers, std::vector<DeckProblem>* kept) {
  try {
    read_cards(deck, report, values, slots, layers, kept);
  } catch (const InputError& error) {
    // The message names the card and field; the report keeps what was written.
    throw named_input_error(error, deck.lines(), values.nuclide_count,
                            values.application_years > 0);
  }
}

}  // namespace kem
