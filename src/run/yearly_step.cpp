/*
 * Advances the model one year at a time, from year 1 to the deck's last. Each year sets its water
 * and runoff, carries every transport slot through leaching, erosion, wells, streams and air,
 * forms the radon total and then runs the exposure pass. Report years also write their summaries
 * before the inventories decay for the next year. The deck, slots and transport tables are read
 * from state.run, the changing quantities live in state.now and the sums over the years in
 * state.totals. The order matters because the steps hand values on through this shared state.
 */
#include "run/yearly_step.h"

#include <cmath>

#include "effects/annual_summary.h"
#include "effects/effects_by_year.h"
#include "effects/report_year.h"
#include "exposure/environmental_concentrations.h"
#include "hydrology/cap_failure.h"
#include "hydrology/waste_water_balance.h"
#include "records/format.h"
#include "run/exposure_pass.h"
#include "transport/arrivals.h"
#include "transport/erosion.h"
#include "transport/leaching.h"
#include "transport/radon.h"

namespace kem {

namespace {

// 365 days of 86400 seconds, turning a release rate per second into the amount of a year.
constexpr float kSecondsPerYear = 31536000.0f;

// Falls or rises exponentially with the square root of the time, towards the constant p[3]. Years
// 1 to 10 all use 3650 days and so share one factor; year 11 is the first to differ, with 4015
// days. The parameters are indexed from 1.
float resuspension_factor(int year, const DeckValues& deck) {
  const auto& p = deck.resuspension_parameters;
  // The time is never taken below ten years of 365 days.
  const float days = std::fmax(static_cast<float>(365 * year), 3650.0f);
  return p[1] * std::exp(p[2] * std::sqrt(days)) + p[3];
}

// Weights two runoffs by the failed fraction of the cap; irrigation counts on the failed part
// alone. With f 0.25, precipitation 1, irrigation 0.2, fractions 0.1 (top) and 0.4 (natural) and
// area 1000, the intact part gives 75 and the failed part 120, together 195.
float runoff_volume(int year, const DeckValues& deck, const WaterState& water,
                    const LayerGeometry& geometry) {
  const float f = cap_failure_fraction(year, deck, geometry);
  const float intact =
      (1.0f - f) * water.runoff_fraction_top * water.annual_precipitation * deck.contaminated_area;
  // Rounded to single precision before the sum, as the water summary expects.
  const float failed = f * (deck.annual_irrigation_depth + water.annual_precipitation) *
                       water.runoff_fraction_natural * deck.contaminated_area;
  return intact + failed;
}

void waste_water_step(int year, const YearParts& state, RunUnits& units) {
  waste_water_balance(year, state.run.deck, state.now.layers.geometry, state.now.water);
  if (state.now.water.aquifer_water_volume > 0.1f * state.run.transport.boundary_dilution_volume &&
      !state.now.year.outflow_warning_written) {
    // The flag is not among the values simulate_year resets, so the warning appears once in a run,
    // for the first year above a tenth of the dilution volume.
    state.now.year.outflow_warning_written = true;
    static const records::Format kWarning(
        "(/,/,5X,'WATER OUTFLOW FROM THE WASTE IS APPROACHING',' DILUTION VOLUME IN AQUIFER "
        "FOR YEAR ',I5)");
    units.report.write(kWarning, {year});
  }
}

// Call this after the slot's air concentrations are set for the year; the year is passed along so
// that a maximum can keep when it occurred.
void add_air_sums(int n, int year, const ConcentrationState& c, RunningSums& sums) {
  sums.onsite_air_conc_sum[n] += c.onsite_air_conc[n];
  sums.local_air_conc_sum[n] += c.local_air_conc[n];
  sums.onsite_air_conc_max[n].update(c.onsite_air_conc[n], year);
  sums.local_air_conc_max[n].update(c.local_air_conc[n], year);
}

// One transport slot of the transport pass.
void transport_slot(int n, int year, const LeachingWater& water, const YearParts& state) {
  const DeckValues& deck = state.run.deck;
  const SlotTable& slots = state.run.slots;
  Layers& layers = state.now.layers;
  const TransportState& transport = state.run.transport;
  ReleaseState& release = state.now.release;
  ConcentrationState& conc = state.now.concentrations;
  RunningSums& sums = state.totals.sums;
  YearState& ys = state.now.year;
  const bool radon = slots.is_radon_slot(n);

  // Without this restore each slot would start from the layers the slot before had eroded, and one
  // year would erode the cover once per slot.
  layers.geometry = ys.saved_layer_geometry;
  leach_nuclide(n, water, year, deck.release_start_year, deck.release_end_year, deck, slots,
                transport, layers, release);
  erode_and_runoff(n, transport.surface_erosion_rate, ys.runoff_volume, deck, layers, release,
                   conc);
  // These totals take what this slot's leaching and erosion left in the release state, so they
  // follow both steps.
  sums.left_site_bottom[n] += release.leached_to_aquifer[n];
  sums.overflowed_site[n] += release.site_overflow[n];
  // Arrivals are spread for nuclide slots alone, and not in a year without infiltration through
  // the waste.
  if (state.now.water.waste_infiltration > 0.0f && slots.is_nuclide_slot(n)) {
    spread_aquifer_arrivals(n, year, deck, slots, transport, release);
  }

  boundary_well_step(n, year, deck, transport, release, conc, sums);
  sums.onsite_well_conc_sum[n] += conc.onsite_well_conc[n];
  sums.onsite_well_conc_max[n].update(conc.onsite_well_conc[n], year);
  aquifer_discharge_to_stream(n, year, deck, transport, release);
  onsite_stream_step(n, deck, transport, release, conc, sums);
  sums.onsite_stream_conc_sum[n] += conc.onsite_stream_conc[n];
  sums.onsite_stream_conc_max[n].update(conc.onsite_stream_conc[n], year);
  // The local well adds to its sum and maximum only when the step returns true; the other wells
  // and streams are added every year.
  if (local_well_step(n, year, deck, transport, slots, release, conc, sums)) {
    sums.local_well_conc_sum[n] += conc.local_well_conc[n];
    sums.local_well_conc_max[n].update(conc.local_well_conc[n], year);
  }
  local_stream_step(n, year, deck, transport, slots, release, conc, sums);
  sums.local_stream_conc_sum[n] += conc.local_stream_conc[n];
  sums.local_stream_conc_max[n].update(conc.local_stream_conc[n], year);
  boundary_well_carry_forward(n, year, deck, transport, slots, release, sums);

  if (radon) {
    // Taken from the live geometry, after this slot's erosion, whereas the runoff used the
    // geometry from before the slots.
    const float f = cap_failure_fraction(year, deck, layers.geometry);
    const float flux = outdoor_radon_release(n, state.now.water.degree_of_saturation, year, f, deck,
                                             slots, layers, release);
    const float rate = release.atmospheric_release_rate[n];
    sums.released_to_atmosphere[n] += rate * kSecondsPerYear;
    radon_air_concentrations(n, rate, deck, transport, release, conc);
    ys.outdoor_radon_flux += flux;
  } else {
    nuclide_air_concentrations(n, year, ys.resuspension_factor, deck, transport, layers, release,
                               conc, sums);
  }
  add_air_sums(n, year, conc, sums);

  // Cleared first so that a year without a basement dose path does not keep last year's value,
  // which radon_total_slot would add up.
  conc.basement_conc[n] = 0.0f;
  // The comparison is strict: with a residence start of year 10, the basement first counts in year
  // 11.
  if (deck.basement_depth > 0.0f && year > deck.residence_start_year) {
    if (radon) {
      const IndoorRadon indoor =
          indoor_radon(n, deck.hydraulic_conductivity, state.now.water.degree_of_saturation, year,
                       deck, slots, layers, conc, sums);
      ys.indoor_radon_diffusive_flux += indoor.diffusive_flux;
      ys.indoor_radon_advective_flow += indoor.advective_flow;
    } else {
      basement_surface_conc(n, deck, layers, conc, sums);
    }
  }
}

// The radon total slot: the sums over the five radon slots.
void radon_total_slot(int year, const YearParts& state) {
  // Needs the slot loop finished for the year. Release rates and basement concentrations are added
  // up, but the air concentrations are computed anew from the summed rate.
  const SlotTable& slots = state.run.slots;
  const int t = slots.radon_total_slot();
  ReleaseState& release = state.now.release;
  ConcentrationState& conc = state.now.concentrations;
  RunningSums& sums = state.totals.sums;
  float rate = 0.0f;
  float basement = 0.0f;
  // The radon slots follow the nuclides directly: if the last nuclide slot is 40, they are 41 to
  // 45.
  for (int n = slots.last_nuclide_slot() + 1; n <= slots.last_transport_slot(); ++n) {
    rate += release.atmospheric_release_rate[n];
    basement += conc.basement_conc[n];
  }
  release.atmospheric_release_rate[t] = rate;
  conc.basement_conc[t] = basement;
  sums.basement_conc_sum[t] += basement;
  sums.released_to_atmosphere[t] += rate * kSecondsPerYear;
  radon_air_concentrations(t, rate, state.run.deck, state.run.transport, release, conc);
  add_air_sums(t, year, conc, sums);
}

// Decay of every inventory over the year, and the year's application on the surface.
void decay_and_application(int year, const YearParts& state) {
  const SlotTable& slots = state.run.slots;
  Layers& layers = state.now.layers;
  ConcentrationState& conc = state.now.concentrations;
  for (int n = 1; n <= slots.last_transport_slot(); ++n) {
    const float d = state.run.transport.annual_decay_factor[n];
    conc.surface_soil_conc[n] *= d;
    state.now.release.pore_water_conc[n] *= d;
    for (int k = 1; k <= kLayers; ++k) {
      layers.dissolved_inventory[k][n] *= d;
      layers.absorbing_inventory[k][n] *= d;
      layers.solidified_inventory[k][n] *= d;
      layers.metal_inventory[k][n] *= d;
    }
    // The last application year is included, and the addition follows the decay, so it loses
    // nothing this year: an inventory of 100 with factor 0.9 and rate 10 becomes 90, then 100. The
    // surface concentration is then formed again from the active layer, replacing the decayed
    // value.
    if (year <= state.run.deck.application_years) {
      layers.absorbing_inventory[kActive][n] += slots.application_rate[n];
      conc.surface_soil_conc[n] =
          (layers.dissolved_inventory[kActive][n] + layers.absorbing_inventory[kActive][n]) /
          state.run.deck.active_layer_soil_mass;
    }
    // Summed afresh over the four forms in every layer, after the application so that the total
    // includes it.
    float total = 0.0f;
    for (int k = 1; k <= kLayers; ++k) {
      total += layers.dissolved_inventory[k][n];
      total += layers.absorbing_inventory[k][n];
      total += layers.solidified_inventory[k][n];
      total += layers.metal_inventory[k][n];
    }
    layers.total_inventory[n] = total;
  }
}

}  // namespace

// Year 1 always reports. With offset 5 and interval 10 the years are 1, 5, 15, 25 and so on. Years
// before the offset count too when they lie whole intervals away: with offset 15, year 5 leaves
// remainder 0.
bool is_report_year(int year, int report_offset, int report_interval) {
  return year == 1 || (year - report_offset) % report_interval == 0;
}

// The years must run in order, since each starts from the inventories and geometry the one before
// left.
void simulate_years(const YearParts& state, RunUnits& units) {
  for (int y = 1; y <= state.run.deck.simulation_years; ++y) simulate_year(state, units, y);
}

void simulate_year(const YearParts& state, RunUnits& units, int year) {
  const DeckValues& deck = state.run.deck;
  const SlotTable& slots = state.run.slots;
  YearState& ys = state.now.year;

  ys.current_year = year;
  // A new year: no table is being written until one is entered.
  units.report.context().year = year;
  units.report.context().enter(nullptr);
  ys.current_year_real = static_cast<float>(year);
  ys.saved_layer_geometry = state.now.layers.geometry;
  ys.resuspension_factor = resuspension_factor(year, deck);
  waste_water_step(year, state, units);
  // Set before the slots run, because both the leaching water and each slot's erosion step take
  // it.
  ys.runoff_volume = runoff_volume(year, deck, state.now.water, state.now.layers.geometry);
  // The slots add to these three, so they start from zero each year; otherwise a report would show
  // the sum of all years so far.
  ys.outdoor_radon_flux = 0.0f;
  ys.indoor_radon_diffusive_flux = 0.0f;
  ys.indoor_radon_advective_flow = 0.0f;

  // Every slot of the pass starts from the year's geometry: the layers' water is shared.
  const LeachingWater water =
      leaching_water(state.now.water.aquifer_water_volume, state.now.water.overflow_volume,
                     state.now.water.waste_infiltration, deck.hydraulic_conductivity,
                     ys.runoff_volume, deck, ys.saved_layer_geometry);
  for (int n = 1; n <= slots.last_transport_slot(); ++n) transport_slot(n, year, water, state);
  if (slots.radon_group) radon_total_slot(year, state);
  // The geometry the last slot's erosion left holds for the exposure pass and the next year.
  ys.saved_layer_geometry = state.now.layers.geometry;

  // Comes after the radon total, so that the total slot already holds this year's concentrations.
  exposure_pass(state, year);

  if (is_report_year(year, deck.report_offset, deck.report_interval)) {
    write_annual_summary(
        {state.run.deck, state.run.slots, state.now.layers, state.now.water, state.run.transport,
         state.now.release, state.now.concentrations, state.now.intakes, ys.runoff_volume},
        units.report, units.results, year);
    if (slots.radon_group) {
      write_radon_results(ys.outdoor_radon_flux, ys.indoor_radon_diffusive_flux,
                          ys.indoor_radon_advective_flow,
                          state.now.concentrations.basement_conc[slots.radon_total_slot()],
                          deck.indoor_fraction, units.report, units.results);
    }
    // The averages and the health effects come before add_report_year_effects, which stores the
    // year's effects.
    report_year_averages(state, year);
    health_effects_summary(slots, deck, state.now.intakes, state.totals.effects, units.report,
                           units.results, 1);
    add_report_year_effects(year, slots, state.totals.effects, state.totals.effects_by_year);
    // Called last because its receiver reads effects_by_year, which must already hold this year;
    // an empty function is skipped.
    if (units.report_year_kept) units.report_year_kept();
  }

  // Runs every year, report or not, and after the reports, which therefore show the inventories
  // before this year's decay and application.
  decay_and_application(year, state);
}

}  // namespace kem
