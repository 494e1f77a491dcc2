#pragma once
// The named-field deck: a deck's field values as TOML text and back. One table per group
// of cards ([site], [aquifer], ...), keyed by the field names of the deck reference, each
// value followed by a comment with its unit and meaning; one [[nuclide]] table per nuclide
// with its name and every per-nuclide field; and [as_written], the cards as they stood in
// the KEM.INP the file was made from.
#include <string>
#include <string_view>

#include "deck/deck_content.h"

namespace kem {

// The table a run-wide card belongs to: its subject in snake case ("site",
// "food_chain_from_air"); cards of one subject share a table.
std::string deck_group_name(int card);

struct DeckTomlOptions {
  std::string heading;     // comment lines at the top of the file (without "# ")
  bool as_written = true;  // write the [as_written] table when the deck has its cards
};

// The TOML text of a deck. Reals are written in the fewest digits that give back the same
// single-precision value; texts (title, comments, names) as Latin-1 read into UTF-8.
std::string deck_toml_text(const DeckContent& deck, const DeckTomlOptions& options = {});

// Reads a named-field deck. A TOML syntax error, an unknown table or key, a missing
// field, a value of the wrong type or one that cannot be written exactly in its columns,
// and a nuclide_count that disagrees with the [[nuclide]] tables are InputErrors naming
// `display_name` and the line ("site.toml: line 14: [site] length_parallel: ...").
DeckContent deck_from_toml(std::string_view text, const std::string& display_name);

}  // namespace kem
