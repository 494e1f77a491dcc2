#pragma once
// Deck values that are legal but implausible for their field, and other slips of a deck
// written by hand that the reader lets through. The deck check lists them; they never
// stop a run.
#include <span>
#include <string>
#include <vector>

namespace kem {

// One line per warning, naming the line, the columns, the field and its text and value:
// KEM.INP: line 32, columns 11-20: "150.": decay_constant of CO-60 reads as 150 1/yr,
// above 100 per year
// for a deck (`lines`) of `nuclide_count` nuclides: a decay constant above 100 per year,
// a porosity above 0.7, a distribution coefficient above 1e5 mL/g (values in their
// field's domain; the others are problems of their own), a number without a
// decimal point in a field with implied decimals, a number without an exponent under a
// scale factor, names on the property and risk cards that differ from the inventory
// card's, the lower-case name of a radon parent, and a decay constant more than 1 % from
// the nuclide library's (deck/nuclide_half_lives.h) for the name of its card.
std::vector<std::string> deck_warnings(std::span<const std::string> lines, int nuclide_count,
                                       bool application_mode);

}  // namespace kem
