// A text as one field of a CSV file.
#pragma once

#include <string>
#include <string_view>

namespace kem::app {

// Quoted only where the text needs it (a comma, a quote or a line break), with "" for a
// quote, as spreadsheets read CSV.
std::string csv_field(std::string_view text);

}  // namespace kem::app
