#pragma once
// A deck value the model cannot run with, or a file the deck names that it cannot run
// with: the text of its report line and the place where it stands.
#include <string>

#include "deck/deck_fields.h"

namespace kem {

struct DeckProblem {
  std::string text;                  // the report line after "*** ERROR :***  "
  const DeckField* field = nullptr;  // the field at fault (the first of several), or none
  int slot = 0;                      // the nuclide of a nuclide field (1..N), else 0
  int line = 0;                      // deck line (card k of the run-wide cards: line k)
  int first_column = 0;              // columns of the field, or of the fields a rule ties
  int last_column = 0;
  std::string file;  // the file it lies in when not the deck (no line then)
};

// The problem of `field` (of nuclide `slot` on a deck of `nuclide_count` nuclides),
// placed at the field's line and columns.
DeckProblem field_problem(const DeckField& field, std::string text, int nuclide_count = 0,
                          int slot = 0);

// The problem of fields `first` and `last` of one card together, placed from the first
// column of `first` to the last of `last`.
DeckProblem fields_problem(const DeckField& first, const DeckField& last, std::string text);

// A problem of the file `file` as a whole.
DeckProblem file_problem(std::string file, std::string text);

}  // namespace kem
