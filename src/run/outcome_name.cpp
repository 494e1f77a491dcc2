/*
 * Turns the way a run ended into fixed text; a value outside the listed cases reads as "output
 * error".
 */
#include "run/outcome_name.h"

namespace kem {

const char* outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::completed:
      return "completed";
    case Outcome::fatal_stop:
      return "fatal stop";
    case Outcome::input_error:
      return "input error";
    case Outcome::output_error:
      return "output error";
  }
  return "output error";
}

}  // namespace kem
