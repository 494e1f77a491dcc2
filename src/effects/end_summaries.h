#pragma once
// The end-of-run summaries: average and maximum concentrations, foods, intakes,
// aggregates, the share of ingestion due to water and the maximum collective exposure.
// The procedures here form the values; the writers print them, each table from the parts
// it reads. The order in which they are called is the end of the run's (run/end_of_run).
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "effects/effects_state.h"
#include "exposure/food_state.h"
#include "exposure/intake_state.h"
#include "ground/dimensions.h"
#include "ground/running_sums.h"
#include "records/output_unit.h"

namespace kem {

// Turns the concentration sums of every slot into averages over the simulation once and
// for all (they are not multiplied back).
void average_end_concentrations(const SlotTable& slots, int simulation_years, RunningSums& sums);

// The share of slot n's ingestion that comes from water, weighted by the two populations;
// 0 when either population ingests nothing of it. Reads the drinking water last set for n.
float water_ingestion_fraction(int n, const DeckValues& deck, const FoodState& foods,
                               const EffectsState& effects, const IntakeState& intakes);

// The end-of-run collective quantities of slot n, which the health effects of the whole run
// read; the basement concentration sum becomes its indoor average.
void form_end_collective_quantities(int n, const DeckValues& deck, RunningSums& sums,
                                    IntakeState& intakes);

// What the end-of-run tables print.
struct EndSummaryTables {
  const DeckValues& deck;
  const SlotTable& slots;
  const RunningSums& sums;
  const FoodState& foods;
  const IntakeState& intakes;
  const PerSlot<float>& water_fraction;  //!< -, share of ingestion due to water
};

// The tables, in the order of the report.
void write_end_concentrations(const EndSummaryTables& tables, records::OutputUnit& report,
                              records::OutputUnit& results);
void write_air_deposition_foods(const EndSummaryTables& tables, records::OutputUnit& report,
                                records::OutputUnit& results);
void write_irrigation_foods(const EndSummaryTables& tables, records::OutputUnit& report,
                            records::OutputUnit& results);
void write_intake_tables(const EndSummaryTables& tables, records::OutputUnit& report,
                         records::OutputUnit& results);
void write_aggregates(const EndSummaryTables& tables, records::OutputUnit& report,
                      records::OutputUnit& results);
void write_water_fraction(const EndSummaryTables& tables, records::OutputUnit& report,
                          records::OutputUnit& results);
void write_maximum_collective_exposure(const EndSummaryTables& tables, records::OutputUnit& report,
                                       records::OutputUnit& results);

}  // namespace kem
