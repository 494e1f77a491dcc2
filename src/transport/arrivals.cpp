#include "transport/arrivals.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kem {
namespace {

// A cell that receives `amount` from each of `count` parts: each sum is formed in double
// and rounded to single precision, part after part.
void add_parts(float& cell, double amount, int count) {
  for (int i = 0; i < count; ++i) cell = static_cast<float>(static_cast<double>(cell) + amount);
}

}  // namespace

void spread_aquifer_arrivals(int n, int y, const DeckValues& deck, const SlotTable& slots,
                             const TransportState& transport, ReleaseState& release) {
  const int parts = transport.arrival_spread_count;
  if (parts < 1) return;
  const float lambda = slots.decay_constant[n];
  // No booking beyond the years the arrival cells cover.
  const long long horizon = std::min<long long>(deck.simulation_years, kMaxYears);
  const double leached = static_cast<double>(release.leached_to_aquifer[n]);
  const double factor = static_cast<double>(transport.boundary_decay_factor[n]);
  const double n_parts = static_cast<double>(static_cast<float>(parts));
  auto& arrival = release.aquifer_arrival[n];
  // A part's amount, formed in double left to right as written.
  auto amount_of = [&](double decay) { return decay * leached * factor / n_parts; };
  // Parts before year 1 arrive in year 1, decayed over that shorter (or negative) time.
  auto clamped_decay = [&] {
    return std::exp(-static_cast<double>(lambda) * static_cast<double>(1 - y));
  };

  // Every part of a group brings the same amount to its cell, and the clamped parts all
  // share the decay of year 1. Nothing arrives within the horizon (a strongly held
  // nuclide): nothing to book. With growing delays the first group past the horizon ends
  // the booking.
  const ArrivalGroups& groups = transport.arrival_groups[n];
  if (groups.first_delay + y > horizon) return;
  // The amounts of all groups first, in a loop the compiler can run on several at once.
  std::array<double, kArrivalSpreadParts + 1> amounts;
  for (int g = 1; g <= groups.groups; ++g)
    amounts[static_cast<std::size_t>(g)] = amount_of(groups.decay[g]);
  for (int g = 1; g <= groups.groups; ++g) {
    const long long t = groups.delay[g] + y;
    const int count = groups.parts[g];
    if (t < 1) {
      add_parts(arrival[1], amount_of(clamped_decay()), count);
    } else if (t <= horizon) {
      add_parts(arrival[static_cast<std::size_t>(t)], amounts[static_cast<std::size_t>(g)], count);
    } else if (groups.ascending) {
      break;
    }
  }
}

}  // namespace kem
