#pragma once
// The text and the value of a field of a deck line, as the checks of a deck read them.
#include <optional>
#include <string>
#include <string_view>

#include "deck/deck_fields.h"

namespace kem {

// The text without its leading and trailing blanks.
std::string trimmed_text(std::string_view s);

// The value the field's columns hold, read as the deck reader reads them; none where the
// reader would stop.
std::optional<float> field_value(const DeckField& field, const std::string& columns);

}  // namespace kem
