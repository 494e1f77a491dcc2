#pragma once
// The millennium bins of the activity that leaves the basin: the running sums hold them
// by millennium of the year it leaves.
#include "ground/dimensions.h"

namespace kem {

// Millennium bin of year t: 1..10 by millennium, 11 beyond year 10000 or before year 0.
inline int millennium_bin(long long t) {
  if (t < 0) return kBins;
  const long long b = static_cast<long long>(static_cast<double>(t - 1) / 1000.0) + 1;
  return b > 10 ? kBins : static_cast<int>(b);
}

}  // namespace kem
