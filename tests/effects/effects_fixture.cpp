/*
 * Builds the model state the effects tests start from and turns written output back into records
 * and numbers. The state holds only names, slot layout and neutral deck values; each test then
 * sets the quantities it needs.
 */
#include "effects/effects_fixture.h"

#include <cstdlib>

namespace kem::test {

std::unique_ptr<ModelState> make_effects_state(const std::vector<std::string>& names,
                                               const std::vector<int>& radon_parents) {
  auto state = std::make_unique<ModelState>();
  SlotTable& slots = state->slots;
  const int n = static_cast<int>(names.size());
  slots.nuclide_count = n;
  slots.slot_count = n;
  for (int i = 1; i <= n; ++i) slots.nuclide_name[i].assign(names[i - 1]);
  if (!radon_parents.empty()) {
    slots.radon_group = true;
    // Slots N+1 to N+5 are the radon slots and N+6 is their total. With N = 2 they are 3 to 7 and
    // 8.
    slots.slot_count = n + 6;
    for (int k = 1; k <= kRadonParents; ++k) {
      // A list shorter than the number of parents is padded with 0, meaning absent; entries beyond
      // that number are ignored.
      slots.radon_parent_slot[k] =
          k <= static_cast<int>(radon_parents.size()) ? radon_parents[k - 1] : 0;
      slots.nuclide_name[n + k].assign(kRadonName);
    }
    slots.nuclide_name[n + 6].assign(kRadonName);
  }
  state->deck.nuclide_count = n;
  // Factors of one leave products unchanged, so a test sees a weight only if it sets one.
  state->deck.outdoor_fraction = 1.0f;
  state->deck.inhalation_occupancy_factor = 1.0f;
  state->deck.onsite_population = 1.0f;
  state->deck.local_population = 1.0f;
  state->deck.simulation_years = 10;
  return state;
}

// Each tab starts a field, so text before the first tab is skipped and a record without tabs gives
// an empty list. A closing quote is dropped, and an empty or non-numeric field reads as 0.
std::vector<double> fields_of(std::string_view record) {
  std::vector<double> out;
  std::size_t pos = 0;
  while ((pos = record.find('\t', pos)) != std::string_view::npos) {
    ++pos;
    std::size_t end = record.find('\t', pos);
    std::string field(record.substr(pos, end == std::string_view::npos ? end : end - pos));
    if (!field.empty() && field.back() == '"') field.pop_back();
    out.push_back(std::strtod(field.c_str(), nullptr));
  }
  return out;
}

TableOutput table_output(const records::OutputUnit& report, const records::OutputUnit& results) {
  return {records_of(report.buffer()), records_of(results.buffer())};
}

}  // namespace kem::test
