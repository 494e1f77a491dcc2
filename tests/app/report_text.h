// Values read back from the text of a report KEM.OUT, to compare the exported tables with.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kem::test_report {

// After the headings `anchors` (each found after the one before), the first line whose
// first word is `label`; returns the number `index` (0-based) after the label. Throws
// std::runtime_error when a heading, the line or the number is missing.
double value_after(const std::string& report, const std::vector<std::string_view>& anchors,
                   std::string_view label, std::size_t index);

}  // namespace kem::test_report
