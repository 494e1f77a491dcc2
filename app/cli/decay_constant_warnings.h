#pragma once
// The deck check's comparison of a deck's decay constants with the shipped nuclide
// library.
#include <filesystem>
#include <string>
#include <vector>

namespace kem::app {

// One warning for each decay constant of the deck `deck_path` more than 1 % from ln 2 /
// half-life of the library's nuclide of that name (the name of its card B1), with the
// half-life the deck's value implies:
// KEM.INP: line 32, columns 11-20: "0.03": decay_constant of CS-137 reads as 0.03 1/yr, a
// half-life of 23.1 years: 30.2 % from the nuclide library's 0.0230434 1/yr (ln 2 /
// half-life of 30.08 years)
// Nothing for a deck that cannot be read as far as its nuclide cards.
std::vector<std::string> decay_constant_warnings(const std::filesystem::path& deck_path);

}  // namespace kem::app
