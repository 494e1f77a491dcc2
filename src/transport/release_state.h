#pragma once
// (to be filled by the subsystem that writes it)
#include "run/dimensions.h"

namespace kem {

struct ReleaseState {};

}  // namespace kem
