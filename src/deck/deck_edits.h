#pragma once
// Adding and removing a nuclide of a deck: its eight cards in the three blocks and the
// nuclide count. An edit that would give a deck the reader refuses by its structure (no
// nuclide left, more than 46, a radon parent on a deck of more than 40, a name given
// twice or not at all) is refused with the reason.
#include <stdexcept>
#include <string_view>

#include "deck/deck_content.h"
#include "deck/nuclide_library.h"

namespace kem {

struct DeckEditError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// Appends the nuclide as the deck's last, its cards B1 to C4 from the library entry, its
// inventory card (or application rate) zero.
void add_nuclide(DeckContent& deck, const LibraryNuclide& nuclide);
// Removes the nuclide of that name.
void remove_nuclide(DeckContent& deck, std::string_view name);

}  // namespace kem
