#pragma once
// Set-up of the groundwater paths from the bottom of the site to the boundary well, the
// local population well and the stream, once before the years.
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "hydrology/water_state.h"
#include "records/output_unit.h"
#include "transport/transport_state.h"

namespace kem {

// The initial transport table: retardations, travel times and dispersion factors of
// every nuclide slot (one report row and one results-file record each), the breakthrough
// warning, and the kept spread steps, path factors and whole-year delays of every
// transport slot. Once a vertical water velocity that is not positive has been met, the
// slots after it travel at 1e-7 m/yr (transport.vertical_water_velocity keeps the velocity
// the paths took); the radon slots' residual_conversion_factor is set to 0.
void write_initial_transport_table(const DeckValues& deck, const WaterState& water,
                                   SlotTable& slots, TransportState& transport,
                                   records::OutputUnit& report, records::OutputUnit& results);

}  // namespace kem
