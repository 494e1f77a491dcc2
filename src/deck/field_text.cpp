/*
 * Turns the columns of a deck field into trimmed text or a number; integers come back as float so
 * that all checks compare one type.
 */
#include "deck/field_text.h"

#include <cstddef>

#include "records/input_unit.h"

namespace kem {

std::string trimmed_text(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  // Empty or all-blank text has no first character to cut at, and substr would throw on npos.
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

std::optional<float> field_value(const DeckField& field, const std::string& columns) {
  std::string why;
  if (field.kind == FieldKind::integer) {
    int value = 0;
    if (!records::read_integer_field(columns, value, why)) return std::nullopt;
    return static_cast<float>(value);
  }
  float value = 0.0f;
  if (!records::read_real_field(columns, field.digits(), field.scale_factor, value, why))
    return std::nullopt;
  return value;
}

}  // namespace kem
