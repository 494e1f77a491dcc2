#pragma once
// The end-of-run summaries: average and maximum concentrations, foods, intakes,
// aggregates, the share of ingestion due to water and the maximum collective exposure.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "effects/effects_state.h"
#include "exposure/exposure_tables.h"
#include "exposure/food_state.h"
#include "exposure/intake_state.h"
#include "ground/running_sums.h"
#include "records/output_unit.h"

namespace kem {

// What the end-of-run summaries read, and what they turn into averages and form.
struct EndSummaryParts {
  const DeckValues& deck;
  const SlotTable& slots;
  const Layers& layers;
  const ExposureTables& tables;
  RunningSums& sums;      // the concentration sums become the run's averages
  FoodState& foods;       // the foods from the averages
  IntakeState& intakes;   // the averaged intakes and the collective quantities
  EffectsState& effects;  // the local population's drinking-water ratio
};

// Turns the running sums into averages over the simulation once and for all (they are
// not multiplied back), writes the tables, and forms the end-of-run collective quantities
// that the end-of-run health effects read.
void write_end_summaries(const EndSummaryParts& state, records::OutputUnit& report,
                         records::OutputUnit& results);

}  // namespace kem
