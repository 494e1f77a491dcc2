// The deck a sweep starts from, kept line by line so that each sample's deck is the base
// deck with only the sampled fields rewritten in their columns.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kem::sweep {

struct BaseDeck {
  std::filesystem::path path;
  std::string display_name;        // as the sweep file names it
  std::vector<std::string> lines;  // without line ends
  std::string line_end = "\n";     // CR LF when the base deck's first line ends so
  int nuclide_count = 0;
  bool application_mode = false;
  int climate_option = 0;
  std::vector<std::string> nuclides;  // names of block A, trailing blanks removed

  // Index (0-based) of the nuclide of that name, -1 when absent, -2 when it is on the
  // deck more than once.
  int nuclide_index(std::string_view name) const;
  // The deck text with the given lines.
  std::string text(const std::vector<std::string>& deck_lines) const;
};

// Reads the deck and the few values that fix its layout (nuclide count, application
// years, the names of block A). A ToolError names the file and line of what is missing
// or unreadable.
BaseDeck read_base_deck(const std::filesystem::path& path, std::string display_name);
BaseDeck parse_base_deck(std::string_view text, std::string display_name);

}  // namespace kem::sweep
