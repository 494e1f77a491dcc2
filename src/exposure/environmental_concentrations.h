#pragma once
// The concentrations of a year's transport pass: boundary well, stream, population well,
// the activity leaving the basin by millennium, the air over the site and downwind, and
// the basement floor. Each function is one step of the pass for slot n in year y; the
// smallest are defined here, as they run for every slot of every year.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "ground/concentration_state.h"
#include "ground/running_sums.h"
#include "ground/zero_limit.h"
#include "transport/release_state.h"
#include "transport/transport_state.h"

namespace kem {

// What `people` drawing `demand` m^3/yr each withdraw from water that holds `available`
// Bq at `conc` Bq/m^3; when that exceeds what there is, they take all of it and `conc`
// becomes the amount over their whole demand. Where `guarded`, the clamp is skipped for
// people who draw nothing (every supply but the boundary well).
inline float withdraw(float available, float& conc, float people, float demand, bool guarded) {
  float withdrawn = conc * people * demand;
  if (available < withdrawn && (!guarded || people * demand > 0.0f)) {
    conc = (available / demand) / people;
    withdrawn = available;
  }
  return withdrawn;
}

// Boundary well: draws the onsite residents' water from this year's arrival cell.
inline void boundary_well_step(int n, int y, const DeckValues& deck,
                               const TransportState& transport, ReleaseState& release,
                               ConcentrationState& concentrations, RunningSums& sums) {
  float& cell = release.aquifer_arrival[n][static_cast<std::size_t>(y)];
  const float a = cell;
  float& conc = concentrations.onsite_well_conc[n];
  conc = a / transport.boundary_dilution_volume;
  const float withdrawn =
      withdraw(a, conc, deck.onsite_population, transport.well_demand_per_person, false);
  cell = a - withdrawn;
  sums.pumped_from_wells[n] += withdrawn;
}

// Whether what the boundary well leaves of the arrival joins the stream: the deck has not
// switched the discharge off and the well does not take the whole aquifer flow. Such
// water is then not part of the runoff.
inline bool boundary_water_reaches_stream(const DeckValues& deck, const TransportState& transport) {
  return transport.boundary_dilution_volume > transport.well_demand_per_person &&
         deck.stream_discharge_switch == 0;
}

// What the boundary well leaves of the arrival joins the stream where it reaches it.
inline void aquifer_discharge_to_stream(int n, int y, const DeckValues& deck,
                                        const TransportState& transport, ReleaseState& release) {
  if (boundary_water_reaches_stream(deck, transport)) {
    float& input = release.stream_input_onsite[n];
    input += release.aquifer_arrival[n][static_cast<std::size_t>(y)];
    input = non_negative(input);
  }
}

// Onsite stream: the residents' stream water; what flows on is the local stream input.
inline void onsite_stream_step(int n, const DeckValues& deck, const TransportState& transport,
                               ReleaseState& release, ConcentrationState& concentrations,
                               RunningSums& sums) {
  const float s = release.stream_input_onsite[n];
  float& conc = concentrations.onsite_stream_conc[n];
  conc = s / transport.stream_flow_rate;
  const float withdrawn =
      withdraw(s, conc, deck.onsite_population, transport.stream_demand_per_person, true);
  sums.pumped_from_stream[n] += withdrawn;
  release.stream_input_onsite[n] = s - withdrawn;
  release.stream_input_local[n] = release.stream_input_onsite[n];
}

// Population well, once the water has had time to reach it; returns whether it ran (the
// local well concentration is then this year's). Books what reaches the stream only
// after the horizon.
bool local_well_step(int n, int y, const DeckValues& deck, const TransportState& transport,
                     const SlotTable& slots, ReleaseState& release,
                     ConcentrationState& concentrations, RunningSums& sums);

// Local stream: the local population's stream water, and what leaves the basin.
void local_stream_step(int n, int y, const DeckValues& deck, const TransportState& transport,
                       const SlotTable& slots, ReleaseState& release,
                       ConcentrationState& concentrations, RunningSums& sums);

// Carries what the boundary well left towards the population well (into the cell of year
// y - boundary_well_delay), or books it by millennium when it arrives after the horizon.
void boundary_well_carry_forward(int n, int y, const DeckValues& deck,
                                 const TransportState& transport, const SlotTable& slots,
                                 ReleaseState& release, RunningSums& sums);

// Air over the site and downwind from a radon release rate (Bq/s).
void radon_air_concentrations(int n, float release_rate, const DeckValues& deck,
                              const TransportState& transport, const ReleaseState& release,
                              ConcentrationState& concentrations);

// Air of a nuclide slot: resuspension, dust once people live on the site, and the
// depletion of the surface that feeds both; books the release to the atmosphere.
void nuclide_air_concentrations(int n, int y, float resuspension_factor, const DeckValues& deck,
                                const TransportState& transport, Layers& layers,
                                ReleaseState& release, ConcentrationState& concentrations,
                                RunningSums& sums);

// Activity per unit floor area of the soil beside a basement (Bq/m^2), weighted by the
// depth of each layer beside it; added to basement_conc_sum.
void basement_surface_conc(int n, const DeckValues& deck, const Layers& layers,
                           ConcentrationState& concentrations, RunningSums& sums);

}  // namespace kem
