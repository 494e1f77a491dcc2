#pragma once
// How the run record and the library's run name the way a run ended.
#include "kem/outcome.h"

namespace kem {

const char* outcome_name(Outcome outcome);

}  // namespace kem
