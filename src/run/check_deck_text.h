#pragma once
// The deck check of a deck's bytes held in memory (the library's Deck::check): the
// climate file it names is looked for in `directory`, or the regional ones in
// `climate_directory`, as check_deck looks for them.
#include <filesystem>
#include <optional>
#include <string>

#include "kem/kem.h"

namespace kem {

// check_deck(directory, climate_directory), with KEM.INP's bytes given in `text` (none:
// read from `directory`).
DeckCheck check_deck_text(const std::filesystem::path& directory,
                          const std::filesystem::path& climate_directory,
                          std::optional<std::string> text);

}  // namespace kem
