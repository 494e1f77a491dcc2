#pragma once
// The copy of the deck at the head of the report, exactly as it stands in the file.
#include "records/input_unit.h"
#include "records/output_unit.h"

namespace kem {

// Writes every record of the deck, padded or cut to 80 columns, under the heading
// "** INPUT DATA AS READ IN **", then rewinds the deck to its first record.
void copy_deck(records::InputUnit& deck, records::OutputUnit& report);

}  // namespace kem
