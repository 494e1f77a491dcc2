/*
 * Finds the climate file for a sweep's base deck and decides sample by sample whether the run will
 * read it. A file that cannot be read is no error here: it only leaves the found flag false.
 */
#include "sweep/climate_supply.h"

#include <fstream>
#include <sstream>

#include "deck/deck_fields.h"
#include "hydrology/climate_file.h"
#include "records/input_unit.h"

namespace kem::sweep {
namespace {

// The caller's string is assigned only after the whole read has succeeded. An empty regular file
// counts as read and gives empty bytes.
bool read_bytes(const std::filesystem::path& path, std::string& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) return false;
  bytes = text.str();
  return true;
}

}  // namespace

ClimateSupply climate_supply(const BaseDeck& deck, const std::filesystem::path& climate_directory) {
  ClimateSupply supply;
  supply.file_name = std::string(climate_file_for(deck.climate_option).file_name);
  const bool regional = deck.climate_option >= 1 && deck.climate_option <= 4;
  // The second read happens only when the first fails, so a file beside the deck takes precedence
  // over the regional copy.
  supply.found = read_bytes(deck.path.parent_path() / supply.file_name, supply.bytes) ||
                 (regional && read_bytes(climate_directory / supply.file_name, supply.bytes));
  return supply;
}

// The field is matched by address, which relies on the plan pointing at the same table entry that
// deck_field returns. A sampled value decides alone, and the base deck's column is looked at only
// when the field is not sampled.
bool sample_needs_climate(const SweepPlan& plan, int sample) {
  const DeckField& field = deck_field("deep_infiltration_fraction");
  for (std::size_t j = 0; j < plan.file.inputs.size(); ++j)
    if (plan.file.inputs[j].field == &field)
      return plan.values[static_cast<std::size_t>(sample)][j] <= 0.0f;
  const std::string& line = plan.file.base.lines.at(static_cast<std::size_t>(field.card - 1));
  const auto first = static_cast<std::size_t>(field.first_column - 1);
  const std::string text =
      line.size() > first ? line.substr(first, static_cast<std::size_t>(field.width())) : "";
  float value = 0.0f;
  std::string why;
  // Text the reader refuses counts as needing the file.
  if (!records::read_real_field(text, field.digits(), field.scale_factor, value, why)) return true;
  return value <= 0.0f;
}

}  // namespace kem::sweep
