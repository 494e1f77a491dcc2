#pragma once
// The eight cards of every nuclide (inventory, three property cards, four risk cards),
// the radon group, the split into the active layer and the nuclide tables of the echo.
#include <vector>

#include "deck/deck_problem.h"
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "records/input_unit.h"
#include "records/output_unit.h"

namespace kem {

// Index 1..5 of a radon parent name (all eight characters), or 0.
int radon_parent_index(const NuclideName& name);

// Reads blocks A, B and C for slots.nuclide_count nuclides (set by the caller) and writes
// the nuclide tables. Runs the radon-group check and, after the last card, the checks of
// the deck's values (deck/deck_checks.h; `kept` as there).
void read_nuclide_cards(records::InputUnit& deck, records::OutputUnit& report,
                        const DeckValues& values, SlotTable& slots, Layers& layers,
                        std::vector<DeckProblem>* kept = nullptr);

}  // namespace kem
