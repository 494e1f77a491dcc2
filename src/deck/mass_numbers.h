#pragma once
// The slots' mass numbers, from the nuclide names once the whole deck has been read.
#include "deck/slot_table.h"

namespace kem {

// mass_number of slots 1..slot_count from the eight characters of card B1 (the digits
// after the dash); every radon slot is 222.
void derive_mass_numbers(SlotTable& slots);

// The mass number that a name of eight characters spells (the rule above).
int mass_number_of(const NuclideName& name);

}  // namespace kem
