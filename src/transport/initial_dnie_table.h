#pragma once
// The daughter in-growth correction factors printed before the first year.
#include <vector>

#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "records/output_unit.h"

namespace kem {

// The years of the tables: NY/2, then steps of NY/2 (years 1, 2, 3 when NY = 3).
// Empty for NY below 2.
std::vector<int> initial_dnie_years(int simulation_years);

// One table per year (report rows and results-file records of the nuclide slots).
void write_initial_dnie_tables(const DeckValues& deck, const SlotTable& slots,
                               records::OutputUnit& report, records::OutputUnit& results);

}  // namespace kem
