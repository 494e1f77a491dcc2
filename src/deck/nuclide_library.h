#pragma once
// A nuclide library: the per-nuclide deck values of the nuclides an organisation uses,
// each with its unit and its source, in TOML (data/nuclides/ ships one). A nuclide's
// library entry gives the values of its cards B1 to C4; the inventory card belongs to the
// site. The decay constant is ln 2 / half_life to five significant digits when the entry
// gives a half-life and no decay constant.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "deck/deck_content.h"

namespace kem {

struct LibraryNuclide {
  std::string name;        // as on a deck: "CS-137"
  double half_life = 0.0;  //!< yr; 0 when the entry gives none
  FieldMap values;         // every field of cards B1 to C4 but the names
  std::map<std::string, std::string, std::less<>> sources;  // the source of each value
};

struct NuclideLibrary {
  std::string title;
  std::string note;  // what the values are fit for ("illustrative ...")
  std::vector<LibraryNuclide> nuclides;

  const LibraryNuclide* find(std::string_view name) const;
};

// The fields a library entry gives: cards B1 to C4 without the names.
std::vector<const DeckField*> library_fields();

// Reads a library. A TOML error, an unknown key, a missing value or source, a value of
// the wrong type, one outside its field's domain or one that cannot be written exactly in
// its columns, a decay constant that disagrees with the half-life and a name given twice
// are InputErrors naming `display_name`, the line, the nuclide and the field.
NuclideLibrary read_nuclide_library(std::string_view text, const std::string& display_name);

// ln 2 / half_life (yr) to five significant digits, in 1/yr.
float decay_constant_of_half_life(double half_life);

}  // namespace kem
