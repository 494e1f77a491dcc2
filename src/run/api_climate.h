#pragma once
// What the in-memory run needs around the model: the climate file looked for where the
// run's options say, and an input error's message taken apart into its place.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kem/deck.h"
#include "kem/run.h"

namespace kem {

// The climate file the deck asks for, when it asks for one, looked for where the options
// say (kem/run.h): given as data, or read from the first place that holds it. None when
// the deck needs none, or when no place holds it (the run then reports the missing file).
std::optional<ClimateFile> find_climate(const Deck& deck, const RunOptions& options);

// An input error's message ("KEM.INP: line 12, columns 11-20: cannot read ...") as a
// diagnostic; on the deck `deck`, the field that stands in those columns is named.
Diagnostic input_diagnostic(std::string_view message, std::string_view deck = {});

}  // namespace kem
