// The run report's section on health effects by nuclide and pathway over the report years
// (KEM.EFFECTS.csv): the collective fatal cancer rate stacked by nuclide and by pathway,
// its peak and year, and what makes up the peak.
#pragma once

#include "report/html_page.h"
#include "results/results_file.h"

namespace kem::app {

// Adds the section when the results hold the table effects_by_nuclide; nothing otherwise.
void add_effects_section(html::Page& page, const ResultsTables& results);

}  // namespace kem::app
