// Deck::check: the deck check of the deck's bytes, its lines taken apart into diagnostics.
#include <string>
#include <vector>

#include "kem/kem.h"
#include "run/api_climate.h"
#include "run/check_deck_text.h"

namespace kem {
namespace {

// One line of the check: its place, the field there, and the message after the deck's
// text quoted at that place ("KEM.INP: line 12, columns 11-20: card 12 (site), field
// length_parallel (m): "-5": LENGTH ...").
Diagnostic diagnostic_of(const std::string& line, Severity severity, const std::string& deck) {
  Diagnostic d = input_diagnostic(line, deck);
  d.severity = severity;
  d.text = line;
  // The card and field named before the quoted text are the diagnostic's own fields.
  if (d.first_column > 0) {
    if (const std::size_t open = d.message.find('"'); open != std::string::npos) {
      if (const std::size_t end = d.message.find("\": ", open + 1); end != std::string::npos)
        d.message.erase(0, end + 3);
    }
  }
  return d;
}

}  // namespace

std::vector<Diagnostic> Deck::check() const {
  // A deck given as text has no directory: its climate file is only a shipped one.
  const std::filesystem::path directory = directory_.empty() ? "/dev/null" : directory_;
  const DeckCheck found = check_deck_text(directory, shipped_climate_directory(), text_);
  std::vector<Diagnostic> diagnostics;
  for (const std::string& line : found.problems)
    diagnostics.push_back(diagnostic_of(line, Severity::problem, text_));
  for (const std::string& line : found.warnings)
    diagnostics.push_back(diagnostic_of(line, Severity::warning, text_));
  return diagnostics;
}

}  // namespace kem
