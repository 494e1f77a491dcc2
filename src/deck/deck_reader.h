#pragma once
// The input deck reader: copies KEM.INP into the report, reads it card by card, derives
// the values of input and echoes every section. Raises FatalStop for a deck value the
// model cannot run with (after its report line) and InputError for unreadable input.
#include <vector>

#include "deck/deck_problem.h"
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "records/input_unit.h"
#include "records/output_unit.h"

namespace kem {

// Reads the whole deck from its first record (the deck unit is rewound after the copy),
// including the nuclide cards, the radon group and the split into the active layer.
// Before a fatal stop on deck values, their problems are added to `kept` when given.
void read_input_deck(records::InputUnit& deck, records::OutputUnit& report, DeckValues& values,
                     SlotTable& slots, Layers& layers, std::vector<DeckProblem>* kept = nullptr);

}  // namespace kem
