#include "transport/arrivals.h"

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

void prepare_cache(int n, int parts, float lambda, float step, long long base_delay,
                   ArrivalSpreadCache& cache) {
  const float n_parts = static_cast<float>(parts);
  for (int i = 1; i <= parts; ++i) {
    const long long d = part_delay(i, n_parts, step, base_delay);
    cache.delay[n][i] = d;
    cache.decay[n][i] = std::exp(-static_cast<double>(lambda) * static_cast<double>(d));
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
  const long long horizon = deck.simulation_years;
  const double leached = static_cast<double>(release.leached_to_aquifer[n]);
  const double factor = static_cast<double>(transport.boundary_decay_factor[n]);
  const double n_parts = static_cast<double>(static_cast<float>(parts));
  auto& arrival = release.aquifer_arrival[n];
  auto book = [&](long long t, double decay) {
    const double amount = decay * leached * factor / n_parts;
    float& cell = arrival[static_cast<std::size_t>(t)];
    cell = static_cast<float>(static_cast<double>(cell) + amount);
  };

  ArrivalSpreadCache& cache = release.spread_cache;
  const bool cacheable = parts <= kMaxSpreadParts;
  if (cacheable &&
      !(cache.ready[n] && cache.parts[n] == parts && cache.decay_constant[n] == lambda &&
        cache.step[n] == step && cache.base_delay[n] == base_delay)) {
    prepare_cache(n, parts, lambda, step, base_delay, cache);
  }
  const float f_parts = static_cast<float>(parts);
  for (int i = 1; i <= parts; ++i) {
    const long long d = cacheable ? cache.delay[n][i] : part_delay(i, f_parts, step, base_delay);
    long long t = d + y;
    if (t < 1) {
      // Clamped to year 1: the decay runs over that shorter (or negative) time.
      t = 1;
      book(t, std::exp(-static_cast<double>(lambda) * static_cast<double>(t - y)));
      continue;
    }
    if (t > horizon) continue;
    book(t, cacheable ? cache.decay[n][i]
                      : std::exp(-static_cast<double>(lambda) * static_cast<double>(t - y)));
  }
}

}  // namespace kem
