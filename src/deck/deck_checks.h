#pragma once
// Deck values the model cannot run with. Each failed check writes its report line
// "*** ERROR :***  <text>" after a blank line; then the run makes a fatal stop.
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "records/output_unit.h"

namespace kem {

// nuclide_count outside 1..46.
void check_nuclide_count(records::OutputUnit& report, const DeckValues& values);
// simulation_years outside 2..10000, then report_interval below 1; the first failure
// stops the run at once.
void check_run_length(records::OutputUnit& report, const DeckValues& values);
// A radon parent on a deck of more than 40 nuclides: the radon group would not fit.
void check_radon_group_room(records::OutputUnit& report, int nuclide_count,
                            bool radon_parent_present);
// The divisors of the model that the deck supplies; every failed check writes its line,
// then the run stops.
void check_site_values(records::OutputUnit& report, const DeckValues& values, bool radon_group);

}  // namespace kem
