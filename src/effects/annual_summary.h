#pragma once
// The annual summary of a report year: the layers and the year's water, the nuclide
// transport table, and the onsite and local environmental concentrations, in the report
// and the results file.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "exposure/intake_state.h"
#include "ground/concentration_state.h"
#include "hydrology/water_state.h"
#include "records/output_unit.h"
#include "transport/release_state.h"
#include "transport/transport_state.h"

namespace kem {

// What the annual summary prints.
struct AnnualSummaryParts {
  const DeckValues& deck;
  const SlotTable& slots;
  const Layers& layers;
  const WaterState& water;
  const TransportState& transport;
  const ReleaseState& release;
  const ConcentrationState& concentrations;
  const IntakeState& intakes;
  float runoff_volume;  //!< m^3, the year's runoff to the stream
};

void write_annual_summary(const AnnualSummaryParts& state, records::OutputUnit& report,
                          records::OutputUnit& results, int year);

}  // namespace kem
