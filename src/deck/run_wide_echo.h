#pragma once
// The report echo of cards 1 to 28, block by block, in the order the reader writes them.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "records/output_unit.h"

namespace kem {

// The title block with the run title.
void write_title_block(records::OutputUnit& report, const DeckValues& values);
// "*** CONTROL INFORMATION ***" and the site location line.
void write_control_heading(records::OutputUnit& report, const DeckValues& values);
// Run length, leaching option, cap failure and the water sources.
void write_control_echo(records::OutputUnit& report, const DeckValues& values);
void write_site_echo(records::OutputUnit& report, const DeckValues& values);
// Shows density_below_waste as the deck gives it (before the replacement of a zero).
void write_aquifer_echo(records::OutputUnit& report, const DeckValues& values);
void write_atmosphere_echo(records::OutputUnit& report, const DeckValues& values);
// The surface block, closed by the air food-chain heading.
void write_surface_echo(records::OutputUnit& report, const DeckValues& values,
                        const LayerGeometry& geometry);
// The air food-chain values, closed by the water food-chain heading.
void write_air_food_chain_echo(records::OutputUnit& report, const DeckValues& values);
void write_water_food_chain_echo(records::OutputUnit& report, const DeckValues& values);
void write_intake_echo(records::OutputUnit& report, const DeckValues& values);
// The heading of the nuclide tables.
void write_nuclide_heading(records::OutputUnit& report);

}  // namespace kem
