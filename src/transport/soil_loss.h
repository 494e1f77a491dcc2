#pragma once
// The run's soil loss (universal soil loss equation) and the start-up summary of the
// site's water and air values printed with it.
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "hydrology/water_state.h"
#include "records/output_unit.h"
#include "transport/transport_state.h"

namespace kem {

// Sets annual_soil_loss and surface_erosion_rate of `transport`.
void derive_soil_loss(const DeckValues& deck, TransportState& transport);

// The summary block (the gaseous line only with a radon group) and its record.
void write_startup_summary(const SlotTable& slots, const WaterState& water,
                           const TransportState& transport, records::OutputUnit& report,
                           records::OutputUnit& results);

}  // namespace kem
