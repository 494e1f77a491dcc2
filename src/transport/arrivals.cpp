#include "transport/arrivals.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "transport/repeated_sum.h"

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

void prepare_cache(int n, int parts, float lambda, float step, long long base_delay,
                   ArrivalSpreadCache& cache) {
  const float n_parts = static_cast<float>(parts);
  int groups = 0;
  for (int i = 1; i <= parts; ++i) {
    const long long d = part_delay(i, n_parts, step, base_delay);
    if (groups > 0 && cache.delay[n][groups] == d) {
      ++cache.group_parts[n][groups];
      continue;
    }
    ++groups;
    cache.delay[n][groups] = d;
    cache.group_parts[n][groups] = 1;
    cache.decay[n][groups] = std::exp(-static_cast<double>(lambda) * static_cast<double>(d));
  }
  cache.groups[n] = groups;
  cache.first_delay[n] = cache.delay[n][1];
  cache.ascending[n] = true;
  for (int g = 2; g <= groups; ++g) {
    cache.first_delay[n] = std::min(cache.first_delay[n], cache.delay[n][g]);
    if (cache.delay[n][g] < cache.delay[n][g - 1]) cache.ascending[n] = false;
  }
  cache.ready[n] = true;
  cache.parts[n] = parts;
  cache.decay_constant[n] = lambda;
  cache.step[n] = step;
  cache.base_delay[n] = base_delay;
}

}  // namespace

void spread_aquifer_arrivals(int n, int y, const DeckValues& deck, const SlotTable& slots,
                             const TransportState& transport, ReleaseState& release) {
  const int parts = transport.arrival_spread_count;
  if (parts < 1) return;
  const float lambda = slots.decay_constant[n];
  const float step = transport.arrival_spread_step[n];
  const long long base_delay = static_cast<long long>(deck.arrival_delay) +
                               static_cast<long long>(transport.boundary_well_delay[n]);
  // No booking beyond the years the arrival cells cover.
  const long long horizon = std::min<long long>(deck.simulation_years, kMaxYears);
  const double leached = static_cast<double>(release.leached_to_aquifer[n]);
  const double factor = static_cast<double>(transport.boundary_decay_factor[n]);
  const double n_parts = static_cast<double>(static_cast<float>(parts));
  auto& arrival = release.aquifer_arrival[n];
  // A part's amount, exactly as the direct formula forms it.
  auto amount_of = [&](double decay) { return decay * leached * factor / n_parts; };
  // Parts before year 1 arrive in year 1, decayed over that shorter (or negative) time.
  auto clamped_decay = [&] {
    return std::exp(-static_cast<double>(lambda) * static_cast<double>(1 - y));
  };

  if (parts > kMaxSpreadParts) {  // no room in the kept terms: part by part
    const float f_parts = static_cast<float>(parts);
    for (int i = 1; i <= parts; ++i) {
      const long long t = part_delay(i, f_parts, step, base_delay) + y;
      if (t < 1) {
        add_repeatedly(arrival[1], amount_of(clamped_decay()), 1);
      } else if (t <= horizon) {
        const double decay = std::exp(-static_cast<double>(lambda) * static_cast<double>(t - y));
        add_repeatedly(arrival[static_cast<std::size_t>(t)], amount_of(decay), 1);
      }
    }
    return;
  }

  ArrivalSpreadCache& cache = release.spread_cache;
  if (!(cache.ready[n] && cache.parts[n] == parts && cache.decay_constant[n] == lambda &&
        cache.step[n] == step && cache.base_delay[n] == base_delay)) {
    prepare_cache(n, parts, lambda, step, base_delay, cache);
  }
  // Every part that lands in a cell brings the same amount to it: groups of one delay
  // share their decay term, and the clamped parts all share the one of year 1.
  // Nothing arrives within the horizon (a strongly held nuclide): nothing to book. With
  // growing delays the first group past the horizon ends the booking.
  if (cache.first_delay[n] + y > horizon) return;
  const int groups = cache.groups[n];
  const bool ascending = cache.ascending[n];
  // The amounts of all groups first, in a loop the compiler can run on several at once;
  // each is formed exactly as amount_of forms it.
  std::array<double, kMaxSpreadParts + 1> amounts;
  const auto& decay = cache.decay[n];
  for (int g = 1; g <= groups; ++g)
    amounts[static_cast<std::size_t>(g)] =
        decay[static_cast<std::size_t>(g)] * leached * factor / n_parts;
  for (int g = 1; g <= groups; ++g) {
    const long long t = cache.delay[n][g] + y;
    const int count = cache.group_parts[n][g];
    if (t < 1) {
      add_repeatedly(arrival[1], amount_of(clamped_decay()), count);
    } else if (t <= horizon) {
      float& cell = arrival[static_cast<std::size_t>(t)];
      const double amount = amounts[static_cast<std::size_t>(g)];
      if (count == 1) {
        cell = static_cast<float>(static_cast<double>(cell) + amount);
      } else {
        add_repeatedly(cell, amount, count);
      }
    } else if (ascending) {
      break;
    }
  }
}

}  // namespace kem
