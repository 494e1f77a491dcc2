// A deck's soil guidelines for people and for other tools: a table on standard output,
// CSV and JSON files, and a chart of the guideline by nuclide (SVG).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "guidelines/guidelines.h"

namespace kem::guidelines {

// The table: one line per nuclide, then the sum of fractions and the verdict.
std::string guidelines_text(const GuidelineReport& report);
// guidelines.csv: a header line and one row per nuclide (numbers as the shortest text
// that reads back to the same double, empty where there is none).
std::string guidelines_csv(const GuidelineReport& report);
// guidelines.json: the measure, its unit and the target, the nuclides, the sum of fractions
// and the verdict.
std::string guidelines_json(const GuidelineReport& report);
// guidelines.svg: a bar per nuclide, the guideline concentration of the active layer on a
// log axis; nuclides without a guideline named with the reason.
std::string guidelines_svg(const GuidelineReport& report);

// Writes guidelines.csv, guidelines.json and guidelines.svg into `out` (made when
// missing), each whole or not at all; returns their paths. A ToolError names the file
// that cannot be written.
std::vector<std::filesystem::path> write_guidelines(const GuidelineReport& report,
                                                    const std::filesystem::path& out);

}  // namespace kem::guidelines
