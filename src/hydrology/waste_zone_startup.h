#pragma once
// The waste-zone quantities derived once before the years: the run-average infiltration
// through the waste, the degree of saturation below it and the vertical water velocity.
#include "deck/deck_values.h"
#include "hydrology/water_state.h"
#include "records/output_unit.h"

namespace kem {

// Sets water.waste_infiltration (run average), water.degree_of_saturation (derived when
// the deck gives zero or less, then limited to 1) and water.vertical_water_velocity;
// writes the saturation line to the report and its record to the results file.
void derive_waste_zone_water(const DeckValues& deck, WaterState& water, records::OutputUnit& report,
                             records::OutputUnit& results);

}  // namespace kem
