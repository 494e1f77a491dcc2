#pragma once
// The tables of the transport that stay the same for the whole run, formed once the
// groundwater paths are known: the groups of each spread release, the solubility limits
// and the decay over the population well's delay.
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "transport/transport_state.h"

namespace kem {

// The solubility limit (Bq/m^3) from the decay constant (1/yr), the solubility (mg/L) and
// the mass number: atoms per mg over the mass number, per litre times 1000 L/m^3,
// decaying per second; left to right in single precision as written.
float solubility_limit(float decay_constant, float solubility, float mass_number);

// The groups of a spread release of `parts` parts, `step` years apart, centred
// `base_delay` years after the release, for a decay constant `lambda`.
ArrivalGroups arrival_groups(int parts, float lambda, float step, long long base_delay);

// Fills the run's tables of `transport` from the delays, steps and decay constants the
// start-up has set (after the initial transport table).
void build_transport_tables(const DeckValues& deck, const SlotTable& slots,
                            TransportState& transport);

}  // namespace kem
