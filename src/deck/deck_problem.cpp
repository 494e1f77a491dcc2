/*
 * Builds the DeckProblem records that tie a report text to its place, either columns of a deck
 * line or a whole file.
 */
#include "deck/deck_problem.h"

#include <utility>

namespace kem {

DeckProblem field_problem(const DeckField& field, std::string text, int nuclide_count, int slot) {
  DeckProblem problem;
  problem.text = std::move(text);
  problem.field = &field;
  // A slot passed with a run-wide field is dropped, so a nonzero slot implies a nuclide field.
  problem.slot = field.is_nuclide_field() ? slot : 0;
  problem.line = field.is_nuclide_field()
                     ? nuclide_card_line(field.nuclide_card, nuclide_count, slot)
                     : field.card;
  problem.first_column = field.first_column;
  problem.last_column = field.last_column;
  return problem;
}

DeckProblem fields_problem(const DeckField& first, const DeckField& last, std::string text) {
  // Line and slot come from the first field alone, hence both must share a card.
  DeckProblem problem = field_problem(first, std::move(text));
  problem.last_column = last.last_column;
  return problem;
}

DeckProblem file_problem(std::string file, std::string text) {
  DeckProblem problem;
  problem.text = std::move(text);
  problem.file = std::move(file);
  return problem;
}

}  // namespace kem
