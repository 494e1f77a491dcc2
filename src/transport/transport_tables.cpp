#include "transport/transport_tables.h"

#include <algorithm>
#include <cmath>

namespace kem {
namespace {

// Truncation toward zero of a real that may lie outside the integer range: such a part
// lands far beyond any year of the table (or before year 1), and a NaN beyond it.
long long truncate_offset(float x) {
  if (x >= 4.0e9f) return 4000000000LL;
  if (x <= -4.0e9f) return -4000000000LL;
  if (!(x == x)) return 4000000000LL;
  return static_cast<long long>(x);
}

// The delay of part i (1-based) of n_parts, without the clamp at year 1.
long long part_delay(int i, float n_parts, float step, long long base_delay) {
  const float u = static_cast<float>(i) - (n_parts + 1.0f) * 0.5f;
  return base_delay + truncate_offset(u * step + 0.5f);
}

}  // namespace

float solubility_limit(float decay_constant, float solubility, float mass_number) {
  return decay_constant * solubility * 6.023e23f / (mass_number * 3.156e7f);
}

ArrivalGroups arrival_groups(int parts, float lambda, float step, long long base_delay) {
  ArrivalGroups a;
  const float n_parts = static_cast<float>(parts);
  for (int i = 1; i <= parts && i <= kArrivalSpreadParts; ++i) {
    const long long d = part_delay(i, n_parts, step, base_delay);
    if (a.groups > 0 && a.delay[a.groups] == d) {
      ++a.parts[a.groups];
      continue;
    }
    ++a.groups;
    a.delay[a.groups] = d;
    a.parts[a.groups] = 1;
    a.decay[a.groups] = std::exp(-static_cast<double>(lambda) * static_cast<double>(d));
  }
  a.first_delay = a.groups > 0 ? a.delay[1] : 0;
  for (int g = 2; g <= a.groups; ++g) {
    a.first_delay = std::min(a.first_delay, a.delay[g]);
    if (a.delay[g] < a.delay[g - 1]) a.ascending = false;
  }
  return a;
}

void build_transport_tables(const DeckValues& deck, const SlotTable& slots,
                            TransportState& transport) {
  for (int n = 1; n <= slots.last_transport_slot(); ++n) {
    const float lambda = slots.decay_constant[n];
    const long long base_delay = static_cast<long long>(deck.arrival_delay) +
                                 static_cast<long long>(transport.boundary_well_delay[n]);
    transport.arrival_groups[n] = arrival_groups(transport.arrival_spread_count, lambda,
                                                 transport.arrival_spread_step[n], base_delay);
    transport.solubility_limit[n] =
        deck.leaching_option == 2 && slots.solubility[n] > 0.0f
            ? solubility_limit(lambda, slots.solubility[n], slots.mass_number[n])
            : 0.0f;
    transport.population_well_decay[n] =
        std::exp(-lambda * static_cast<float>(transport.local_well_delay[n]));
  }
}

}  // namespace kem
