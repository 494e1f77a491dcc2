// The deck `kem deck new` writes as its annotated template.
#pragma once

#include <string_view>

namespace kem::app {

// The text of the small example site's KEM.INP.
std::string_view small_site_deck();

}  // namespace kem::app
