#pragma once
// Values derived once the whole deck has been read.
#include "deck/deck_values.h"
#include "deck/slot_table.h"

namespace kem {

// inhalation_occupancy_factor = (indoor_fraction x 0.4 + outdoor_fraction) /
// outdoor_fraction; the deck checks have made outdoor_fraction positive.
void derive_occupancy_factor(DeckValues& values);

// mass_number of slots 1..slot_count from the eight characters of card B1 (the digits
// after the dash); every radon slot is 222.
void derive_mass_numbers(SlotTable& slots);

// The mass number that a name of eight characters spells (the rule above).
int mass_number_of(const NuclideName& name);

}  // namespace kem
