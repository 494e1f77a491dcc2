#pragma once
// The deck counted by what it holds rather than by its control card: where the nuclide
// cards begin (a missing or an extra run-wide card moves them), how many inventory cards
// block A holds (found by the nuclide names: block B begins where one name stands on three
// cards in a row), whether blocks B and C follow block A card for card and nuclide for
// nuclide, and what stands on a card where the reader reads nothing (a card shifted by a
// column). The deck check lists these; a run adds the problems to the message of the input
// error it raises.
#include <span>
#include <string>
#include <vector>

namespace kem {

struct StructureFinding {
  bool problem = true;   // false: a warning, the deck is read as it stands
  int line = 0;          //!< 1-based deck line
  int first_column = 0;  //!< 0: the line as a whole
  int last_column = 0;
  std::string text;
};

// The findings for a deck (`lines`) whose control card gives `nuclide_count` nuclides, in
// deck order. Problems: the nuclide cards beginning elsewhere than on line 29, a nuclide
// count other than block A's, a block B or C with a card missing or too many, and blocks
// B or C listing the nuclides in another order than block A. Warnings: lines after the last
// card, text where no field stands, blanks inside a number (both the marks of a card
// shifted by a column) and a nuclide name that does not start in column 1.
std::vector<StructureFinding> deck_structure(std::span<const std::string> lines, int nuclide_count,
                                             bool application_mode);

// Whether a nuclide card of nuclide `n` (1..count) on `line` carries the name of another
// nuclide's inventory card, which deck_structure reports as blocks out of order.
bool names_another_nuclide(std::span<const std::string> lines, int count, int n, int line);

}  // namespace kem
