#pragma once
// The domains of the deck fields (kept in the deck field table) and the rules that tie
// fields together, checked on the values as the deck gives them: before the reader
// derives anything from them (the split into the active layer, the unit of the
// ground-surface risk factors, the bounds of the runoff fractions).
#include <span>
#include <string>
#include <vector>

#include "deck/deck_fields.h"
#include "deck/deck_problem.h"

namespace kem {

// A checked field of one deck line as read: its text (without blanks around it) and the
// value the reader reads from it.
struct FieldReading {
  const DeckField* field = nullptr;
  int slot = 0;  // 1..N for a nuclide field, else 0
  int line = 0;
  std::string text;
  float value = 0.0f;
  std::string nuclide;  // the name in columns 1-8 of a nuclide card, blanks removed
};

// Every field with a domain, read from `lines` (the deck, one string per line) of a deck
// of `nuclide_count` nuclides, in deck order: line by line, each line in column order.
// In application mode block A holds the application rates, else the inventories. A
// field that does not read as a number (the reader has stopped on it before) is left out.
std::vector<FieldReading> read_checked_fields(std::span<const std::string> lines, int nuclide_count,
                                              bool application_mode);

// The report text of a value outside its field's domain: "DISTRIBUTION COEFFICIENT
// (AQUIFER) OF SR-90 MUST NOT BE NEGATIVE".
std::string domain_problem_text(const FieldReading& reading);

// The values outside their field's domain and the rules between fields that fail, in
// deck order (a rule stands at the first of its fields). A field that one of `earlier`
// names is not reported again, and a rule is checked only when each of its fields lies
// in its domain and is not among `earlier`.
std::vector<DeckProblem> field_domain_problems(std::span<const FieldReading> readings,
                                               std::span<const DeckProblem> earlier);

}  // namespace kem
