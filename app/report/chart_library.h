// The charting library (Chart.js) that the run report inlines, compiled into the tool from
// the package installed by the build (app/report/web/). Empty in a build without it.
#pragma once

#include <string_view>

namespace kem::app {

std::string_view chart_library_js();

}  // namespace kem::app
