#ifndef KEM_VERSION_H
#define KEM_VERSION_H
// The version of the kem library a program runs with.
#include <string>

#include "kem/export.h"

namespace kem {

// The library's version, "0.1.0": the one each run record names as kem_version.
KEM_API std::string version();

}  // namespace kem

#endif  // KEM_VERSION_H
