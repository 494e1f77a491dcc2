/*
 * Rebuilds the message of a deck error in three steps: the place and reason, what the field
 * expects or which card is absent, and then the layout findings of deck_structure. The position
 * decides the wording: a column above 0 means a field, otherwise a deck that ends early or some
 * other error.
 */
#include "deck/named_input_error.h"

#include <string>
#include <vector>

#include "deck/deck_places.h"
#include "deck/deck_structure.h"

namespace kem {

InputError named_input_error(const InputError& error, std::span<const std::string> lines,
                             int nuclide_count, bool application_mode) {
  // An error without a file has no place in the deck to describe and goes back unchanged.
  if (error.file.empty()) return error;
  std::string message;
  const std::string place =
      place_phrase(lines, nuclide_count, application_mode, error.line, error.first_column);
  if (error.first_column > 0) {
    message = error.file + ": line " + std::to_string(error.line) + ", columns " +
              std::to_string(error.first_column) + "-" + std::to_string(error.last_column) + ": ";
    if (!place.empty()) message += place + ": ";
    message += error.reason;
    const CardAt at = card_at_line(error.line, nuclide_count, application_mode);
    if (const DeckField* f = field_at(at, error.first_column))
      message += "; " + expected_text(*f, columns_text(lines, error.line, error.first_column,
                                                       error.last_column));
  } else if (const CardAt at = card_at_line(error.line, nuclide_count, application_mode);
             at.nuclide != 0 && error.reason.starts_with("the deck ends before")) {
    // The nuclide card the deck lacks, and the name its inventory card gives.
    const std::string name = columns_text(lines, 28 + at.nuclide, 1, 8);
    message = error.file + ": line " + std::to_string(error.line) + ": the deck ends before " +
              card_description(at, name);
  } else {
    message = error.what();
  }
  std::string layout;
  for (const StructureFinding& f : deck_structure(lines, nuclide_count, application_mode)) {
    if (!f.problem) continue;
    // The first finding opens with kOutOfStep, later ones are joined by a semicolon; without
    // findings the layout stays empty.
    layout += layout.empty() ? std::string(kOutOfStep) + "line " : std::string("; line ");
    layout += std::to_string(f.line);
    if (f.first_column > 0)
      layout += ", columns " + std::to_string(f.first_column) + "-" + std::to_string(f.last_column);
    layout += ": " + f.text;
  }
  InputError named(message + layout);
  // Only the text went into the constructor, so place and reason are carried over for callers that
  // read them.
  named.file = error.file;
  named.line = error.line;
  named.first_column = error.first_column;
  named.last_column = error.last_column;
  named.reason = error.reason;
  return named;
}

}  // namespace kem
