#pragma once
// The start-up summary: the soil loss and erosion rate, the water through the waste and
// the downwind air factors, printed once the start-up has formed them.
#include "deck/slot_table.h"
#include "hydrology/water_state.h"
#include "records/output_unit.h"
#include "transport/transport_state.h"

namespace kem {

// The summary block (the gaseous line only with a radon group) and its record.
void write_startup_summary(const SlotTable& slots, const WaterState& water,
                           const TransportState& transport, records::OutputUnit& report,
                           records::OutputUnit& results);

}  // namespace kem
