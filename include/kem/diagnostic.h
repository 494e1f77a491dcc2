#ifndef KEM_DIAGNOSTIC_H
#define KEM_DIAGNOSTIC_H
// What is wrong with a deck, or with a file it names, and where it lies.
#include <stdexcept>
#include <string>

#include "kem/export.h"

namespace kem {

enum class Severity {
  problem,  // a run of the deck stops, or cannot read it
  warning,  // a run goes on: a value that is legal but unlikely, a report line after which
            // the run continues
};

struct Diagnostic {
  Severity severity = Severity::problem;
  std::string field;     // the deck field at fault ("kd_aquifer"), or "" when none is known
  std::string card;      // "card 12", "nuclide card B2", or ""
  std::string nuclide;   // the nuclide of a nuclide field, or ""
  std::string file;      // the file it lies in: "KEM.INP", a climate file "INFIL.HS"
  int line = 0;          // 1-based line of `file`, 0 when the diagnostic is of the whole file
  int first_column = 0;  // columns of the field (or of the fields a rule ties), 0 when none
  int last_column = 0;
  std::string message;  // the problem alone: "LENGTH PARALLEL TO AQUIFER MUST BE POSITIVE"
  // One line as `kem check` lists it: "KEM.INP: line 12, columns 11-20: "-5": LENGTH
  // PARALLEL TO AQUIFER MUST BE POSITIVE".
  std::string text;
};

// A deck that cannot be read or built (Deck::read, Deck::from_toml), a field name the deck
// has no field of, a value refused by Deck::set: the diagnostic says what and where.
class KEM_API DeckError : public std::runtime_error {
 public:
  explicit DeckError(Diagnostic diagnostic_)
      : std::runtime_error(diagnostic_.text.empty() ? diagnostic_.message : diagnostic_.text),
        diagnostic(std::move(diagnostic_)) {}
  Diagnostic diagnostic;
};

}  // namespace kem

#endif  // KEM_DIAGNOSTIC_H
