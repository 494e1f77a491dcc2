// The sweep file (TOML): the base deck, the number of samples, the seed and one
// [[input]] table per uncertain deck field with its distribution. Every fault is a
// ToolError (status 2) that names the sweep file, the line and the key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "deck/deck_fields.h"
#include "sweep/base_deck.h"
#include "sweep/distribution.h"

namespace kem::sweep {

struct SweepInput {
  const DeckField* field = nullptr;
  std::string nuclide;    // "" for a run-wide field
  int nuclide_index = 0;  // 1-based position on the base deck (0 for a run-wide field)
  Distribution distribution;
  int line = 0;  // of the input's table in the sweep file

  // "hydraulic_conductivity", or "kd_aquifer(U-238)" for a nuclide field.
  std::string label() const;
  // The 1-based line of the base deck that holds the field.
  int deck_line(const BaseDeck& deck) const;
};

struct SweepFile {
  std::string display_name;  // the sweep file as named on the command line
  BaseDeck base;
  int samples = 0;
  std::uint64_t seed = 0;
  std::vector<SweepInput> inputs;
};

inline constexpr int kMaxSamples = 100000;

// Reads the sweep file; the base deck's path is taken relative to the sweep file's
// directory.
SweepFile read_sweep_file(const std::filesystem::path& path);
// The same for a text, with the base deck's path relative to `directory`.
SweepFile parse_sweep_file(std::string_view text, std::string display_name,
                           const std::filesystem::path& directory);

}  // namespace kem::sweep
