#include "deck/mass_numbers.h"

#include <string_view>

namespace kem {

int mass_number_of(const NuclideName& name) {
  // A digit's value is its position in this table, "0" counting 10 until replaced by 0;
  // a blank is 11 and any other character 12 (and is counted as such).
  static constexpr std::string_view kDigits = "1234567890 ";
  const auto& c = name.chars;
  const std::size_t dash = c[1] == '-' ? 2 : 3;  // 1-based position of the dash
  int value[4] = {};
  for (std::size_t k = 1; k <= 3; ++k) {
    const std::size_t at = kDigits.find(c[dash + k - 1]);
    value[k] = at == std::string_view::npos ? 12 : static_cast<int>(at) + 1;
    if (value[k] == 10) value[k] = 0;
  }
  int digits = 3;
  if (value[3] == 11) digits = 2;
  if (value[2] == 11) digits = 1;
  int mass = 0;
  for (int k = 1; k <= digits; ++k) {
    int power = 1;
    for (int j = k; j < digits; ++j) power *= 10;
    mass += value[k] * power;
  }
  return mass;
}

void derive_mass_numbers(SlotTable& slots) {
  for (int n = 1; n <= slots.last_slot(); ++n)
    slots.mass_number[n] = slots.is_radon_slot(n)
                               ? 222.0f
                               : static_cast<float>(mass_number_of(slots.nuclide_name_chars[n]));
}

}  // namespace kem
