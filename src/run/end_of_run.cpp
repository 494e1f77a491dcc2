/*
 * Turns the run's concentration sums into averages and carries them through foods, water and
 * intakes to the health effects and residual tables. The steps share one ModelState and read what
 * earlier ones left in it, so their order matters. Tables are written between the slot loops, once
 * the values of all slots are formed.
 */
#include "run/end_of_run.h"

#include "effects/end_summaries.h"
#include "effects/report_year.h"
#include "effects/residual_summaries.h"
#include "exposure/air_food.h"
#include "exposure/exposure_inputs.h"
#include "exposure/intakes.h"
#include "exposure/irrigation_food.h"

namespace kem {

namespace {

// The slot's concentrations in water averaged over the run.
WaterConcs averaged_water(const RunningSums& s, int n) {
  // These fields hold averages only after average_end_concentrations has run; before that they are
  // still sums.
  return WaterConcs{s.onsite_well_conc_sum[n], s.onsite_stream_conc_sum[n],
                    s.local_well_conc_sum[n], s.local_stream_conc_sum[n]};
}

}  // namespace

void write_end_summaries(ModelState& state, records::OutputUnit& report,
                         records::OutputUnit& results) {
  const DeckValues& deck = state.deck;
  const SlotTable& slots = state.slots;
  RunningSums& sums = state.sums;
  FoodState& foods = state.foods;
  PerSlot<float> water_fraction{};
  const EndSummaryTables tables{deck, slots, sums, foods, state.intakes, water_fraction};

  // Must come first: the table written next and both food loops read the sums as averages.
  average_end_concentrations(slots, deck.simulation_years, sums);
  write_end_concentrations(tables, report, results);

  // The foods from the averaged air concentrations.
  for (int n = 1; n <= slots.last_slot(); ++n) {
    set_air_deposition(n, sums.onsite_air_conc_sum[n], sums.local_air_conc_sum[n], deck, slots,
                       foods);
    air_food_summary(n, deck, slots, state.exposure_tables, sums, foods);
  }
  write_air_deposition_foods(tables, report, results);

  // Slot by slot: the foods from the averaged irrigation water, then the drinking water,
  // whose local share the health effects keep, and the averaged intakes, which read the
  // water and foods just set.
  for (int n = 1; n <= slots.last_slot(); ++n) {
    set_air_deposition(n, sums.onsite_air_conc_sum[n], sums.local_air_conc_sum[n], deck, slots,
                       foods);
    // The irrigation water is set before the irrigation foods are formed for the same slot; the
    // drinking water follows them.
    set_irrigation_water(n, averaged_water(sums, n), deck, foods);
    irrigation_food_summary(n, deck.simulation_years, deck, slots, state.exposure_tables, sums,
                            foods);
    set_drinking_water(n, averaged_water(sums, n), deck, foods);
    // foods holds a single ratio for all slots, so it is copied out here, after this slot's
    // drinking water is set and before the next slot's turn replaces it.
    state.effects.local_drinking_ratio[n] = foods.local_water_ratio;
    average_intakes(n, deck, slots, foods, sums, state.layers, state.intakes);
  }
  write_irrigation_foods(tables, report, results);
  write_intake_tables(tables, report, results);
  write_aggregates(tables, report, results);

  // A loop of its own, since it works from the intakes and the kept drinking ratios that the loop
  // above formed.
  for (int n = 1; n <= slots.last_slot(); ++n) {
    water_fraction[n] = water_ingestion_fraction(n, deck, foods, state.effects, state.intakes);
    form_end_collective_quantities(n, deck, sums, state.intakes);
  }
  write_water_fraction(tables, report, results);
  write_maximum_collective_exposure(tables, report, results);
}

void write_end_of_run(ModelState& state, records::OutputUnit& report,
                      records::OutputUnit& results) {
  // Set before anything is written, so that the report's context already shows the years as over
  // for all the tables below.
  report.context().after_years = true;
  write_end_summaries(state, report, results);
  // Follows the end summaries because it reads state.intakes, which they fill with the run's
  // averaged intakes and collective quantities.
  health_effects_summary(state.slots, state.deck, state.intakes, state.effects, report, results, 0);
  write_residual_summaries(state.slots, state.deck, state.layers, state.sums, state.effects, report,
                           results);
}

}  // namespace kem
