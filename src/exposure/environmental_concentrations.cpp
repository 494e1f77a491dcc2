#include "exposure/environmental_concentrations.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ground/millennium_bin.h"
#include "ground/year_cells.h"
#include "ground/zero_limit.h"
#include "transport/daughter_ingrowth.h"
#include "transport/erosion.h"

namespace kem {

namespace {

constexpr float kSecondsPerYear = 31536000.0f;

double widen(float x) {
  return static_cast<double>(x);
}

// Ingestion in-growth factor of slot n at t years; a time beyond the integer range is
// taken as 1.0E9 years, as a time that went negative is.
double ingestion_dnie(int n, long long t, const SlotTable& slots) {
  if (t < 0 || t > INT_MAX) t = 1000000000LL;
  return widen(slot_ingrowth_factors(n, static_cast<int>(t), slots)[1]);
}

// The remaining activity decayed from year y to the end of year 10000.
float decay_to_horizon(int y, float lambda) {
  return std::exp(-static_cast<float>(10000 - y) * lambda);
}

}  // namespace

bool local_well_step(int n, int y, const DeckValues& deck, const TransportState& transport,
                     const SlotTable& slots, ReleaseState& release,
                     ConcentrationState& concentrations, RunningSums& sums) {
  const long long bwd = transport.boundary_well_delay[n];
  const long long lwd = transport.local_well_delay[n];
  const long long sd = transport.stream_delay[n];
  if (!(bwd + lwd < y)) return false;
  auto& arrival = release.aquifer_arrival[n];
  // The cell the carry-forward wrote local_well_delay years ago (none beyond the years
  // the arrivals cover: then nothing arrives and nothing is drawn down).
  float* cell = year_cell_ptr(arrival, y - bwd - lwd);
  const float a = cell != nullptr ? *cell : 0.0f;
  float& conc = concentrations.local_well_conc[n];
  conc = a / transport.local_dilution_volume;
  const float withdrawn =
      withdraw(a, conc, deck.local_population, transport.well_demand_per_person, true);
  if (cell != nullptr) *cell = a - withdrawn;
  sums.pumped_from_wells[n] += withdrawn;

  // The leg from the population well to the stream carries nothing within the simulated
  // years; the water that reaches the stream only after the horizon is booked here.
  const long long horizon = deck.simulation_years;
  if (!(bwd + sd + lwd < y) && y + sd > horizon) {
    const long long t = y + sd;
    const int b = millennium_bin(t);
    const long long c3 = y - bwd - lwd + 1;
    const float a3 = year_cell(arrival, c3);
    const float decay = transport.stream_travel_decay[n];
    const float factor = transport.stream_decay_factor[n];
    if (b < kBins) {
      sums.millennium_release[n][b] += widen(a3) * widen(decay) * widen(factor);
      sums.millennium_release_dnie[n][b] +=
          widen(a3) * ingestion_dnie(n, t, slots) * widen(decay) * widen(factor);
    } else {
      const float e = decay_to_horizon(y, slots.decay_constant[n]);
      sums.millennium_release[n][kBins] += widen(e) * widen(a3) * widen(factor);
    }
  }
  return true;
}

void local_stream_step(int n, int y, const DeckValues& deck, const TransportState& transport,
                       const SlotTable& slots, ReleaseState& release,
                       ConcentrationState& concentrations, RunningSums& sums) {
  const float s = release.stream_input_local[n];
  const float demand = deck.local_population * transport.stream_demand_per_person;
  float& conc = concentrations.local_stream_conc[n];
  conc = s / transport.stream_flow_rate;
  const float withdrawn =
      withdraw(s, conc, deck.local_population, transport.stream_demand_per_person, true);
  sums.pumped_from_stream[n] += withdrawn;
  release.stream_input_local[n] = s - withdrawn;

  // A stream drawn dry by the local population carries nothing out of the basin.
  if (!(demand <= transport.stream_flow_rate)) return;
  const float r = release.stream_input_local[n];
  const int b = millennium_bin(y);
  if (b < kBins) {
    sums.millennium_release[n][b] += widen(r);
    // What leaves the basin in year y has aged y years since the pure parent of time
    // zero; the groundwater paths it may have taken lie behind it, and it was not decayed
    // over them.
    const long long t = static_cast<long long>(deck.arrival_delay) + y;
    sums.millennium_release_dnie[n][b] += ingestion_dnie(n, t, slots) * widen(r);
  } else {
    sums.millennium_release[n][kBins] += widen(r);
  }
  sums.released_from_basin[n] += r;
}

void boundary_well_carry_forward(int n, int y, const DeckValues& deck,
                                 const TransportState& transport, const SlotTable& slots,
                                 ReleaseState& release, RunningSums& sums) {
  const long long bwd = transport.boundary_well_delay[n];
  const long long lwd = transport.local_well_delay[n];
  const long long sd = transport.stream_delay[n];
  const float lambda = slots.decay_constant[n];
  auto& arrival = release.aquifer_arrival[n];
  const float a = arrival[static_cast<std::size_t>(y)];
  if (y + lwd <= deck.simulation_years) {
    const float v = transport.population_well_decay[n] * a;
    if (y - bwd > 0) {
      if (float* cell = year_cell_ptr(arrival, y - bwd)) *cell = v;
    }
    return;
  }
  const long long t = y + lwd + sd;
  const int b = millennium_bin(t);
  const float factor = transport.stream_decay_factor[n];
  if (b < kBins) {
    const float e = std::exp(-static_cast<float>(sd + lwd) * lambda);
    sums.millennium_release[n][b] += widen(e) * widen(a) * widen(factor);
    sums.millennium_release_dnie[n][b] +=
        widen(e) * widen(a) * ingestion_dnie(n, t, slots) * widen(factor);
  } else {
    const float e = decay_to_horizon(y, lambda);
    sums.millennium_release[n][kBins] += widen(e) * widen(a) * widen(factor);
  }
}

void radon_air_concentrations(int n, float release_rate, const DeckValues& deck,
                              const TransportState& transport, const ReleaseState& release,
                              ConcentrationState& concentrations) {
  const float r = release_rate;
  concentrations.onsite_air_conc[n] = non_negative(r * deck.length_parallel / deck.wind_speed /
                                                   release.air_box_height / deck.contaminated_area);
  concentrations.local_air_conc[n] =
      non_negative(r * deck.wind_toward_population_fraction * transport.gaseous_exposure_factor);
}

void nuclide_air_concentrations(int n, int y, float resuspension_factor, const DeckValues& deck,
                                const TransportState& transport, Layers& layers,
                                ReleaseState& release, ConcentrationState& concentrations,
                                RunningSums& sums) {
  const float area = deck.contaminated_area;
  const float h_b = release.air_box_height;
  float& soil = concentrations.surface_soil_conc[n];
  const float surface_activity =
      soil * deck.soil_bulk_density * layers.geometry.active_soil_depth * 1000.0f;
  resuspension_source(n, surface_activity, resuspension_factor, deck, release);
  const float r = release.atmospheric_release_rate[n];
  float& onsite = concentrations.onsite_air_conc[n];
  float& local = concentrations.local_air_conc[n];
  onsite = non_negative(r * deck.length_parallel / deck.wind_speed / h_b / area);
  if (y > deck.residence_start_year) {
    onsite += soil * deck.mechanical_dust_loading * 0.001f;
    local =
        non_negative((soil * deck.mechanical_dust_loading * 0.001f + r) *
                     deck.wind_toward_population_fraction * transport.particulate_exposure_factor);
  }
  // The air never holds more than the box over the site can take from the surface.
  float& surface = layers.dissolved_inventory[kActive][n];
  onsite = std::min(surface / area / h_b, onsite);
  surface = non_negative(surface - onsite * area * h_b);
  local = std::min(surface / area / h_b, local);
  surface = non_negative(surface - local * area * h_b);
  soil = non_negative(surface / deck.active_layer_soil_mass);
  sums.released_to_atmosphere[n] +=
      (local + onsite) * kSecondsPerYear / deck.length_parallel * deck.wind_speed * area * h_b;
}

void basement_surface_conc(int n, const DeckValues& deck, const Layers& layers,
                           ConcentrationState& concentrations, RunningSums& sums) {
  const LayerGeometry& g = layers.geometry;
  const float b = deck.basement_depth;
  const float d1 = std::min(b, g.active_soil_depth);
  const float d2 = non_negative(std::min(b - g.active_soil_depth, g.top_layer_thickness));
  // Not limited by the bottom layer's thickness: a deeper basement counts it once.
  const float d3 = non_negative(b - g.top_layer_thickness - g.active_soil_depth);
  const auto& dis = layers.dissolved_inventory;
  const auto& abs = layers.absorbing_inventory;
  const auto& sol = layers.solidified_inventory;
  const auto& met = layers.metal_inventory;
  const float i_act = dis[kActive][n] + abs[kActive][n] + met[kActive][n] + sol[kActive][n];
  const float i_top = dis[kTop][n] + sol[kTop][n] + abs[kTop][n] + met[kTop][n];
  const float i_bot = dis[kBottom][n] + sol[kBottom][n] + met[kBottom][n] + abs[kBottom][n];
  const float conc = (i_act * d1 / b + i_top * d2 / b + i_bot * d3 / b) / deck.contaminated_area;
  concentrations.basement_conc[n] = conc;
  sums.basement_conc_sum[n] += conc;
}

}  // namespace kem
