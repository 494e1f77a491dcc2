/*
 * Forms the run's averages and collective quantities and writes the end-of-run tables, each as a
 * headed block in the report and as tabbed records without names or headings in the results file.
 * The running sums change meaning on the way: average_end_concentrations divides the concentration
 * sums in place, and the code that reads them afterwards takes them as yearly averages. The
 * writers compute little and change none of the tables they are given, so the forming steps have
 * to come first. The order in which the writers are called is also the order of their records in
 * the results file.
 */
#include "effects/end_summaries.h"

#include "records/format.h"
#include "records/results_file.h"
#include "records/value.h"

namespace kem {

namespace {

using records::Format;
using records::kTab;
using records::OutputUnit;
using records::ValueList;

// The tables list the nuclide slots and the last slot (with a radon group the radon
// total slot, without one the last nuclide).
bool reported(const SlotTable& slots, int n) {
  // With four nuclides and a radon group this accepts slots 1 to 4 and 10; without the group the
  // second test adds nothing, as the last slot is nuclide 4.
  return slots.is_nuclide_slot(n) || n == slots.last_slot();
}

// One quantity's average with its maximum. The maximum is a reference into the running sums, so a
// Triple is meant to live no longer than the call that prints it.
struct Triple {
  float average;
  const Maximum& maximum;
};

// Writes one slot's row of three quantities, each as average, maximum and the year of the maximum.
// The order of the triples has to follow the column heading, since nothing here checks it.
void triples_row(const NuclideName& name, std::initializer_list<Triple> triples, OutputUnit& report,
                 OutputUnit& results) {
  // A scale factor stays in force until it is changed, so each group sets 1P before its E fields
  // and goes back to 0P after them. The repeat count of 3 matches the three triples a caller
  // passes.
  static const Format kLine("(1X,A8,3X,3(2(1P,E11.4,2X),0P,I5,5X))");
  static const Format kRecord("(3(2(A1,1P,E12.5),A1,0P,I5))");
  ValueList line;
  ValueList record;
  report.context().row = name.view();
  line.push(name.view());
  for (const Triple& t : triples) {
    line.push(t.average);
    line.push(t.maximum.value);
    line.push(t.maximum.year);
    record.push_tabbed(t.average);
    record.push_tabbed(t.maximum.value);
    record.push_tabbed(t.maximum.year);
  }
  report.write(kLine, line);
  results.write(kRecord, record);
}

// The column heading that the deposition and irrigation tables share. It is built on the first
// call and then reused; the doubled apostrophes print as single ones.
const Format& food_columns() {
  static const Format kColumns(
      "(/,'  NUCLIDE',4X,'LEAFY VEG',6X,'PRODUCE',4X,'COW''S MILK',3X,'COW''S MILK',3X,"
      "'GOAT''S MILK',2X,'GOAT''S MILK',2X,'BEEF MEAT',/,15X,'ONSITE',7X,'ONSITE',7X,"
      "2('LOCAL',8X),'ONSITE',7X,'LOCAL',8X,'ONSITE',7X,'LOCAL')");
  return kColumns;
}

// Writes one nuclide's food values. The report line has nine value fields, so a caller should pass
// no more than nine: under the Fortran rules a tenth would start a new line.
void food_row(const NuclideName& name, std::initializer_list<float> values, OutputUnit& report,
              OutputUnit& results) {
  static const Format kLine("(1X,A8,1X,9(2X,1P,E11.4))");
  // Up to twelve tabbed values fit; with nine, output stops after the ninth and leaves no trailing
  // tab.
  static const Format kRecord("(1P,12(A1,E12.5))");
  ValueList line;
  ValueList record;
  report.context().row = name.view();
  line.push(name.view());
  for (float v : values) {
    line.push(v);
    record.push_tabbed(v);
  }
  report.write(kLine, line);
  results.write(kRecord, record);
}

}  // namespace

// Turns the sums over the years into yearly averages, in place and for the radon slots too. It
// must run once, after the last year has been added: a sum of 50 over 10 years becomes 5, and a
// second call would make it 0.5. The number of years must not be zero, as the division has no
// guard.
void average_end_concentrations(const SlotTable& slots, int simulation_years, RunningSums& s) {
  const float years = static_cast<float>(simulation_years);
  for (int n = 1; n <= slots.last_slot(); ++n) {
    s.onsite_well_conc_sum[n] = s.onsite_well_conc_sum[n] / years;
    s.onsite_stream_conc_sum[n] = s.onsite_stream_conc_sum[n] / years;
    s.onsite_air_conc_sum[n] = s.onsite_air_conc_sum[n] / years;
    s.surface_soil_conc_sum[n] = s.surface_soil_conc_sum[n] / years;
  }
  for (int n = 1; n <= slots.last_slot(); ++n) {
    s.local_well_conc_sum[n] = s.local_well_conc_sum[n] / years;
    s.local_air_conc_sum[n] = s.local_air_conc_sum[n] / years;
    s.local_stream_conc_sum[n] = s.local_stream_conc_sum[n] / years;
  }
}

// Prints the sums as averages without dividing them, so average_end_concentrations has to run
// before. The maxima are separate fields and carry their own years, which the averaging leaves
// alone.
void write_end_concentrations(const EndSummaryTables& tables, OutputUnit& report,
                              OutputUnit& results) {
  static const Format kOnsiteHeading(
      "(/,/,/,1X,'MAXIMUM AND AVERAGE ONSITE CONCENTRATIONS ','OVER THE YEARS ',I5,' TO ',I5,"
      "' OF THE SIMULATION',/,/,'  NUCLIDE',13X,'ATMOSPHERE',28X,'IN WELL',26X,'IN STREAM',/,"
      "7X,3(7X,'AVERAGE',6X,'MAXIMUM',5X,'YEAR'),/,8X,3(2(6X,'BQ/M**3'),9X))");
  static const Format kOffsiteHeading(
      "(/,/,/,1X,'MAXIMUM AND AVERAGE OFFSITE CONCENTRATIONS ','OVER THE YEARS ',I4,' TO ',I5,"
      "' OF THE SIMULATION',/,/,'  NUCLIDE',8X,'ATMOSPHERE DOWNWIND',24X,'IN WELL',26X,'IN "
      "STREAM',/,7X,3(7X,'AVERAGE',6X,'MAXIMUM',5X,'YEAR'),/,8X,3(2(6X,'BQ/M**3'),9X))");
  const SlotTable& slots = tables.slots;
  const RunningSums& s = tables.sums;
  const int y = tables.deck.simulation_years;

  report.context().enter("MAXIMUM AND AVERAGE ONSITE CONCENTRATIONS");
  report.write(kOnsiteHeading, {1, y});
  for (int n = 1; n <= slots.last_slot(); ++n) {
    if (!reported(slots, n)) continue;
    // Air, well, stream: the order of the heading, and the same in the offsite table below.
    triples_row(slots.nuclide_name[n],
                {{s.onsite_air_conc_sum[n], s.onsite_air_conc_max[n]},
                 {s.onsite_well_conc_sum[n], s.onsite_well_conc_max[n]},
                 {s.onsite_stream_conc_sum[n], s.onsite_stream_conc_max[n]}},
                report, results);
  }

  report.context().enter("MAXIMUM AND AVERAGE OFFSITE CONCENTRATIONS");
  report.write(kOffsiteHeading, {1, y});
  for (int n = 1; n <= slots.last_slot(); ++n) {
    if (!reported(slots, n)) continue;
    triples_row(slots.nuclide_name[n],
                {{s.local_air_conc_sum[n], s.local_air_conc_max[n]},
                 {s.local_well_conc_sum[n], s.local_well_conc_max[n]},
                 {s.local_stream_conc_sum[n], s.local_stream_conc_max[n]}},
                report, results);
  }
}

// Lists the nuclide slots only, so unlike the concentration tables it has no radon total row. The
// food values are printed as held, with no unit conversion.
void write_air_deposition_foods(const EndSummaryTables& tables, OutputUnit& report,
                                OutputUnit& results) {
  static const Format kAirHeading(
      "(/,/,30X,'AVERAGE RADIONUCLIDE CONCENTRATION IN FOODS DUE ','TO ATMOSPHERIC "
      "DEPOSITION',/,55X,'PICO BEQUERELS PER KILOGRAM')");
  const SlotTable& slots = tables.slots;
  const FoodState& f = tables.foods;
  report.context().enter("CONCENTRATION IN FOODS DUE TO ATMOSPHERIC DEPOSITION");
  report.write(kAirHeading, {});
  report.write(food_columns(), {});
  for (int n = 1; n <= slots.last_slot(); ++n) {
    if (!slots.is_nuclide_slot(n)) continue;
    // The values follow the model's order, not that of the column headings.
    food_row(slots.nuclide_name[n],
             {f.leafy_air_onsite[n], f.produce_air_onsite[n], f.leafy_air_local[n],
              f.produce_air_local[n], f.cow_milk_air_onsite[n], f.cow_milk_air_local[n],
              f.goat_milk_air_onsite[n], f.goat_milk_air_local[n], f.beef_air_onsite[n]},
             report, results);
  }
}

// The counterpart of write_air_deposition_foods for the irrigation part. Both pass their nine
// values in the same order under the same heading, so a change of order in one has to be made in
// the other.
void write_irrigation_foods(const EndSummaryTables& tables, OutputUnit& report,
                            OutputUnit& results) {
  static const Format kIrrigationHeading(
      "(/,/,30X,'AVERAGE RADIONUCLIDE CONCENTRATION IN FOODS DUE ','TO IRRIGATION',/,55X,"
      "'PICO BEQUERELS PER KILOGRAM')");
  const SlotTable& slots = tables.slots;
  const FoodState& f = tables.foods;
  report.context().enter("CONCENTRATION IN FOODS DUE TO IRRIGATION");
  report.write(kIrrigationHeading, {});
  report.write(food_columns(), {});
  for (int n = 1; n <= slots.last_slot(); ++n) {
    if (!slots.is_nuclide_slot(n)) continue;
    food_row(slots.nuclide_name[n],
             {f.leafy_irr_onsite[n], f.produce_irr_onsite[n], f.leafy_irr_local[n],
              f.produce_irr_local[n], f.cow_milk_irr_onsite[n], f.cow_milk_irr_local[n],
              f.goat_milk_irr_onsite[n], f.goat_milk_irr_local[n], f.beef_irr_onsite[n]},
             report, results);
  }
}

// Writes the onsite table and then the offsite one. Both use the same record layout and nothing in
// the results file marks where the second begins, so a reader has to count the rows.
void write_intake_tables(const EndSummaryTables& state, OutputUnit& report, OutputUnit& results) {
  static const Format kOnsiteHeading(
      "(/,/,' NUCLIDE',4X,2(3X,'ANNUAL ONSITE INTAKE'),/,19X,'BY INGESTION',11X,'BY "
      "INHALATION',/,19X,'PERSON*BQ/Y',13X,'PERSON*BQ/Y')");
  static const Format kOffsiteHeading(
      "(/,/,' NUCLIDE',4X,2(2X,'ANNUAL OFFSITE INTAKE'),/,19X,'BY INGESTION',11X,'BY "
      "INHALATION',/,19X,'PERSON*BQ/Y',13X,'PERSON*BQ/Y')");
  static const Format kLine("(1X,A8,10X,1P,E11.4,12X,1P,E11.4)");
  static const Format kRecord("(1P,12(A1,E12.5))");
  const SlotTable& slots = state.slots;
  const IntakeState& in = state.intakes;
  const float pon = state.deck.onsite_population;
  const float poff = state.deck.local_population;

  report.context().enter("ANNUAL ONSITE INTAKE");
  report.write(kOnsiteHeading, {});
  for (int n = 1; n <= slots.last_slot(); ++n) {
    if (!reported(slots, n)) continue;
    report.context().row = slots.nuclide_name[n].view();
    // The intake state holds the intake of one person; the population makes it collective. An
    // intake of 200 Bq/yr and 50 persons give 10000 person*Bq/yr. The product is local, so the
    // state keeps the value per person for the later formulas.
    const float ingestion = in.onsite_ingestion_intake[n] * pon;
    const float inhalation = in.onsite_inhalation_intake[n] * pon;
    report.write(kLine, {slots.nuclide_name[n].view(), ingestion, inhalation});
    results.write(kRecord, {kTab, ingestion, kTab, inhalation});
  }
  report.context().enter("ANNUAL OFFSITE INTAKE");
  report.write(kOffsiteHeading, {});
  for (int n = 1; n <= slots.last_slot(); ++n) {
    if (!reported(slots, n)) continue;
    report.context().row = slots.nuclide_name[n].view();
    // The offsite rows are weighted with the local population, not the onsite one.
    const float ingestion = in.local_ingestion_intake[n] * poff;
    const float inhalation = in.local_inhalation_intake[n] * poff;
    report.write(kLine, {slots.nuclide_name[n].view(), ingestion, inhalation});
    results.write(kRecord, {kTab, ingestion, kTab, inhalation});
  }
}

// Prints totals over the whole run, not averages: these six sums are not among those that
// average_end_concentrations divides.
void write_aggregates(const EndSummaryTables& state, OutputUnit& report, OutputUnit& results) {
  static const Format kHeading(
      "(/,/,10X,'AGGREGATED VALUES OF RADIOACTIVITY ','FOR ',I5,' YEARS (BQ):',/,/,' "
      "NUCLIDE',7X,'PUMPED OUT',6X,'PUMPED OUT',6X,'LEFT BOTTOM',5X,'OVERFLOWED',6X,'RELEASED "
      "TO',5X,'RELEASED TO',/,16X,'THE WELLS',6X,'THE STREAM',7X,'OF SITE',11X,'SITE',7X,'THE "
      "ATMOSPHERE',7X,'BASIN')");
  static const Format kLine("(1X,A8,6(5X,1P,E11.4))");
  static const Format kRecord("(1P,12(A1,E12.5))");
  const SlotTable& slots = state.slots;
  const RunningSums& s = state.sums;
  report.context().enter("AGGREGATED VALUES OF RADIOACTIVITY");
  report.write(kHeading, {state.deck.simulation_years});
  for (int n = 1; n <= slots.last_slot(); ++n) {
    if (!reported(slots, n)) continue;
    report.context().row = slots.nuclide_name[n].view();
    report.write(kLine, {slots.nuclide_name[n].view(), s.pumped_from_wells[n],
                         s.pumped_from_stream[n], s.left_site_bottom[n], s.overflowed_site[n],
                         s.released_to_atmosphere[n], s.released_from_basin[n]});
    // Six tab and value pairs fill the twelve items of the record, in the order of the report
    // line.
    results.write(kRecord, {kTab, s.pumped_from_wells[n], kTab, s.pumped_from_stream[n], kTab,
                            s.left_site_bottom[n], kTab, s.overflowed_site[n], kTab,
                            s.released_to_atmosphere[n], kTab, s.released_from_basin[n]});
  }
}

// Gives the share of ingestion that comes from drinking water, as the mean of the local and the
// onsite person's shares weighted by population. The result is a fraction, not a percentage.
float water_ingestion_fraction(int n, const DeckValues& deck, const FoodState& foods,
                               const EffectsState& effects, const IntakeState& in) {
  // Both intakes are divisors below. If either is zero the result is 0, even when the other group
  // does take in activity.
  if (in.onsite_ingestion_intake[n] == 0.0f || in.local_ingestion_intake[n] == 0.0f) return 0.0f;
  const float pon = deck.onsite_population;
  const float poff = deck.local_population;
  // The onsite person's yearly intake with water; the local person's is this amount times
  // local_drinking_ratio.
  const float water = foods.food_water_conc[n] * deck.drinking_water_intake;
  // With water 10, ratio 0.5, intakes of 50 local and 40 onsite, and populations of 300 and 100,
  // the shares are 0.1 and 0.25 and the result is (30 + 25) / 400 = 0.1375. At least one
  // population has to be above zero.
  return ((water * effects.local_drinking_ratio[n] / in.local_ingestion_intake[n]) * poff +
          (water / in.onsite_ingestion_intake[n]) * pon) /
         (poff + pon);
}

// Forms the collective quantities of slot n from the intakes per person and the running sums. Call
// it once per slot and after average_end_concentrations: it uses the air sums as averages and
// overwrites the basement sum.
void form_end_collective_quantities(int n, const DeckValues& deck, RunningSums& s,
                                    IntakeState& in) {
  const float years = static_cast<float>(deck.simulation_years);
  const float pon = deck.onsite_population;
  const float poff = deck.local_population;
  const float external = s.external_exposure_sum[n] / years;
  // Averages the basement sum over the years and reduces it to the time spent indoors: 600 over 10
  // years with a fraction of 0.5 becomes 30. The result replaces the sum, so a second call for the
  // slot would reduce it again.
  s.basement_conc_sum[n] = s.basement_conc_sum[n] * deck.indoor_fraction / years;
  // There is no division by years here, because the air sums are already averages.
  in.collective_air_conc[n] = s.local_air_conc_sum[n] * poff + s.onsite_air_conc_sum[n] * pon;
  // Averaged over the years only; no population factor is applied here, unlike the air, intake and
  // basement quantities.
  in.collective_external_exposure[n] = external;
  in.collective_ingestion[n] =
      in.local_ingestion_intake[n] * poff + in.onsite_ingestion_intake[n] * pon;
  in.collective_inhalation[n] =
      in.local_inhalation_intake[n] * poff + in.onsite_inhalation_intake[n] * pon;
  // Weighted with the onsite population alone, and read after the sum above has become an average.
  in.collective_basement_conc[n] = s.basement_conc_sum[n] * pon;
}

// Prints the fractions as they stand in the tables and computes none, so they have to be filled in
// for each nuclide slot beforehand. Radon slots get no row.
void write_water_fraction(const EndSummaryTables& tables, OutputUnit& report, OutputUnit& results) {
  static const Format kHeading(
      "(/,/,/,42X,'FRACTION OF TOTAL INGESTION DUE TO WATER',/,/,50X,'NUCLIDE',10X,"
      "'FRACTION')");
  static const Format kLine("(50X,A8,8X,F8.4)");
  static const Format kRecord("(1P,12(A1,E12.5))");
  const SlotTable& slots = tables.slots;
  report.context().enter("FRACTION OF TOTAL INGESTION DUE TO WATER");
  report.write(kHeading, {});
  for (int n = 1; n <= slots.last_slot(); ++n) {
    if (!slots.is_nuclide_slot(n)) continue;
    report.context().row = slots.nuclide_name[n].view();
    report.write(kLine, {slots.nuclide_name[n].view(), tables.water_fraction[n]});
    results.write(kRecord, {kTab, tables.water_fraction[n]});
  }
}

// Writes, for each reported slot, the largest yearly value of five collective quantities and the
// year it occurred. It reads only the maxima, so the averaging of the sums does not affect it.
void write_maximum_collective_exposure(const EndSummaryTables& state, OutputUnit& report,
                                       OutputUnit& results) {
  static const Format kHeading(
      "(/,/,/,5X,'MAXIMUM ANNUAL COLLECTIVE EXPOSURE (ONSITE+','LOCAL POPULATIONS)',/,/,'  "
      "NUCLIDE',13X,'AIR',8X,'YEAR',8X,'SURFACE',7X,'YEAR',5X,'INGESTION',8X,'YEAR',3X,"
      "'INHALATION',9X,'YEAR',2X,'BSMT SURFACE',9X,'YEAR',/,3X,2(13X,'CONCENTRATION'),17X,"
      "'RATE',19X,'RATE',19X,'CONCENTRATION',/,16X,'PERSON-BQ/M**3',12X,'PERSON-BQ/M**3',2X,"
      "2(12X,'PERSON-BQ/Y'),14X,'PERSON-BQ/M**3')");
  static const Format kLine("(1X,A8,2X,5(6X,1P,E11.4,4X,0P,I5))");
  static const Format kRecord("(5(A1,1P,E12.5,A1,0P,I5))");
  static const Format kRadonUnit("(119X,'(IN PERS-BQ/M**3)')");
  const SlotTable& slots = state.slots;
  const RunningSums& s = state.sums;
  report.context().enter("MAXIMUM ANNUAL COLLECTIVE EXPOSURE");
  report.write(kHeading, {});
  ValueList line;
  ValueList record;
  for (int n = 1; n <= slots.last_slot(); ++n) {
    if (!reported(slots, n)) continue;
    report.context().row = slots.nuclide_name[n].view();
    line.clear();
    record.clear();
    line.push(slots.nuclide_name[n].view());
    // The order of these five has to match the heading's columns. Pointers avoid copying the
    // maxima, which stay in the running sums.
    for (const Maximum* m : {&s.collective_air_conc_max[n], &s.collective_external_exposure_max[n],
                             &s.collective_ingestion_max[n], &s.collective_inhalation_max[n],
                             &s.collective_basement_conc_max[n]}) {
      line.push(m->value);
      line.push(m->year);
      record.push_tabbed(m->value);
      record.push_tabbed(m->year);
    }
    report.write(kLine, line);
    results.write(kRecord, record);
    // The unit note follows the radon total row in the report only. Without a radon group
    // radon_total_slot() is 0, which n never equals because the slots start at 1.
    if (n == slots.radon_total_slot()) report.write(kRadonUnit, {});
  }
}

}  // namespace kem
