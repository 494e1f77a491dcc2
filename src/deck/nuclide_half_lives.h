#pragma once
// The nuclide library shipped with the model: the half-life of each nuclide by the name a
// deck gives it, for the deck check's comparison with a deck's decay constants (ln 2 /
// half-life). Data only: more nuclides are more rows.
#include <optional>
#include <span>
#include <string_view>

namespace kem {

struct NuclideHalfLife {
  std::string_view name;   // as on a deck, upper case: "CS-137"
  double half_life_years;  //!< yr
  std::string_view source;
};

// The evaluated source of the half-lives, named.
std::string_view half_life_source();
// Every nuclide of the library.
std::span<const NuclideHalfLife> nuclide_half_lives();
// The nuclide of that name (blanks around it ignored), or none.
std::optional<NuclideHalfLife> find_nuclide_half_life(std::string_view name);

}  // namespace kem
