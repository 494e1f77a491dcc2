/*
 * Turns the radioactivity released per millennium into residual health effects and prints the
 * closing tables, each to both the report and the results unit. residual_totals runs first and
 * leaves per-slot sums and fatal effects in EffectsState. residual_effects_table derives genetic
 * and incidence effects from those and forms the run totals that the last two tables draw on.
 * Those two also need the yearly effects of the populations, which must already be in
 * EffectsState. RunningSums is altered on the way, since negligible in-transit amounts are set to
 * zero.
 */
#include "effects/residual_summaries.h"

#include "effects/grand_total.h"
#include "records/format.h"
#include "records/results_file.h"
#include "records/value.h"

namespace kem {

namespace {

using records::Format;
using records::kTab;
using records::ValueList;

// The residual bins span ten millennia; bin 11 is what is still in transit.
constexpr int kResidualBins = 10;
constexpr int kTransitBin = 11;

// Sums the ten released bins of each slot, leaving out the in-transit bin, once with and once
// without the in-growth correction. Only the corrected sum goes on to health effects.
void residual_totals(const SlotTable& slots, const RunningSums& sums, EffectsState& e) {
  for (int n = 1; n <= slots.last_slot(); ++n) {
    double with_dnie = 0.0;
    float plain = 0.0f;
    for (int b = 1; b <= kResidualBins; ++b) {
      with_dnie += sums.millennium_release_dnie[n][b];
      // Rounded to single precision after each bin, unlike the corrected sum: bins of 16777216 and
      // 1 leave 16777216 here, where a double would hold 16777217. Adding in double and rounding
      // once at the end could change the printed digits.
      plain = static_cast<float>(static_cast<double>(plain) + sums.millennium_release[n][b]);
    }
    e.residual_release_dnie_total[n] = with_dnie;
    e.residual_release_total[n] = plain;
    e.residual_health_effects[n] =
        static_cast<double>(slots.residual_conversion_factor[n]) * with_dnie;
  }
}

void millennium_table(const SlotTable& slots, const RunningSums& sums, records::OutputUnit& report,
                      records::OutputUnit& results) {
  static const Format kHeading(
      "(/,/,/,12X,'RESIDUAL RADIOACTIVITY RELEASED OUTSIDE THE ','BASIN WITH THE STREAM WATER "
      "(BQ)',/,/,' NUCLIDE',5X,'FIRST',6X,'SECOND',5X,'THIRD',6X,'FOURTH',5X,'FIFTH',6X,"
      "'SIXTH',5X,'SEVENTH',5X,'EIGHTH',5X,'NINTH',6X,'TENTH',/,10X,10(' MILLENNIUM'))");
  static const Format kRecord("(1P,12(A1,E12.5))");
  static const Format kLine("(1X,A8,1X,12(1X,1P,E10.4))");
  report.context().enter("RESIDUAL RADIOACTIVITY RELEASED WITH THE STREAM WATER");
  report.write(kHeading, {});
  ValueList record;
  ValueList line;
  for (int n = 1; n <= slots.last_nuclide_slot(); ++n) {
    report.context().row = slots.nuclide_name[n].view();
    record.clear();
    line.clear();
    line.push(slots.nuclide_name[n].view());
    for (int b = 1; b <= kResidualBins; ++b) {
      // The uncorrected release is shown. The record holds values only, while the report line
      // starts with the nuclide name, so a reader of the results must rely on the row order.
      record.push_tabbed(sums.millennium_release[n][b]);
      line.push(sums.millennium_release[n][b]);
    }
    results.write(kRecord, record);
    report.write(kLine, line);
  }
}

void in_transit_table(const SlotTable& slots, const Layers& layers, RunningSums& sums,
                      records::OutputUnit& report, records::OutputUnit& results) {
  static const Format kHeading(
      "(/,/,/,9X,'RESIDUAL RADIOACTIVITY IN',11X,'REMAINING AT',14X,'RELEASED TO THE',/,10X,"
      "'TRANSIT IN YEAR 10000',19X,'SITE',20X,'ATMOSPHERE',/,20X,'BQ',29X,'BQ',26X,'BQ')");
  static const Format kRecord("(1P,12(A1,E12.5))");
  static const Format kLine("(1X,A8,6X,1P,E11.4,20X,1P,E11.4,16X,1P,E11.4)");
  // The threshold is the single-precision constant, widened for the comparison.
  const double kNegligible = static_cast<double>(1.0e-20f);
  report.context().enter("RESIDUAL RADIOACTIVITY IN TRANSIT");
  report.write(kHeading, {});
  for (int n = 1; n <= slots.last_slot(); ++n) {
    // With 3 nuclides and a radon group, slots 4 to 8 are radon and 9 is their total, so rows 1 to
    // 3 and 9 are printed. The slots between are passed over whole, and their in-transit amounts
    // are not cut to zero.
    if (!slots.is_nuclide_slot(n) && n != slots.last_slot()) continue;
    report.context().row = slots.nuclide_name[n].view();
    // A reference, so the cut below changes the stored sum and not just the printed value.
    // Anything under the threshold goes to 0, negative amounts included: 5E-21 and -3 both become
    // 0.
    double& transit = sums.millennium_release[n][kTransitBin];
    if (transit < kNegligible) transit = 0.0;
    results.write(kRecord, {kTab, transit, kTab, layers.total_inventory[n], kTab,
                            sums.released_to_atmosphere[n]});
    report.write(kLine, {slots.nuclide_name[n].view(), transit, layers.total_inventory[n],
                         sums.released_to_atmosphere[n]});
  }
}

// Ingestion risk factors of a slot for one card; the radon slots have the built-in ones.
float ingestion_factor(const SlotTable& slots, int n, int card) {
  if (slots.is_radon_slot(n)) return slots.radon_risk_factors[card][kInputIngestion];
  return slots.risk_factor[n][card][kInputIngestion];
}

void residual_effects_table(const SlotTable& slots, EffectsState& e, records::OutputUnit& report,
                            records::OutputUnit& results) {
  static const Format kHeading(
      "(/,/,/,/,32X,'HEALTH EFFECTS RESULTING FROM RESIDUAL',/,32X,'RADIOACTIVITY RELEASED IN "
      "10000 YEARS',/,32X,'(WITH DAUGHTER NUCLIDE IN-GROWTH EFFECTS)',/,/,30X,'NUCLIDE',5X,"
      "'RESIDUAL',3X,'CONVERSION',3X,'HEALTH',/,42X,'ACTIVITY',5X,'FACTOR',5X,'EFFECTS',/,42X,"
      "'W/ DNIE',17X,'W/ DNIE')");
  static const Format kLine("(30X,A8,1X,3(2X,1P,E10.4))");
  static const Format kRecord("(1P,12(A1,E12.5))");
  const double genetic_factor = static_cast<double>(e.genetic_factor);
  const double generations = static_cast<double>(e.genetic_generations);
  report.context().enter("HEALTH EFFECTS RESULTING FROM RESIDUAL RADIOACTIVITY");
  report.write(kHeading, {});
  // The totals are formed anew here because the loop adds to them; a second call would otherwise
  // count the slots again.
  e.residual_effects_total = 0.0;
  e.residual_genetic_total = 0.0;
  e.residual_incidence_total = 0.0;
  for (int n = 1; n <= slots.last_slot(); ++n) {
    const double rf = static_cast<double>(ingestion_factor(slots, n, kFatalCard));
    const double ri = static_cast<double>(ingestion_factor(slots, n, kIncidenceCard));
    const double rg = static_cast<double>(ingestion_factor(slots, n, kGeneticCard));
    // A slot with no fatal ingestion factor cannot be converted by ratio, as this would divide by
    // zero. Its genetic and incidence effects are 0, while its fatal effects stay as they were
    // formed.
    if (rf == 0.0) {
      e.residual_genetic_effects[n] = 0.0;
      e.residual_cancer_incidence[n] = 0.0;
    } else {
      // Fatal effects are taken as proportional to the ingestion factor, so dividing by rf and
      // multiplying by another card's factor converts them. With rf 0.04, rg 0.01, 8 fatal effects
      // and a product of genetic factor and generations of 3, genetic effects are 0.01 * 8 * 3 /
      // 0.04 = 6; with ri 0.06, incidence is 12.
      e.residual_genetic_effects[n] =
          rg * e.residual_health_effects[n] * genetic_factor * generations / rf;
      e.residual_cancer_incidence[n] = ri * e.residual_health_effects[n] / rf;
    }
    // Every slot gets its own values, but only those up to the last transport slot enter the
    // totals. With 3 nuclides and a radon group, slots 1 to 8 are summed; slot 9, the radon total,
    // would count radon twice.
    if (n <= slots.last_transport_slot()) {
      e.residual_effects_total += e.residual_health_effects[n];
      e.residual_genetic_total += e.residual_genetic_effects[n];
      e.residual_incidence_total += e.residual_cancer_incidence[n];
    }
    // The table shows the nuclides and the slot before the last (with a radon group the
    // fifth radon slot).
    if (slots.is_nuclide_slot(n) || n == slots.last_slot() - 1) {
      report.context().row = slots.nuclide_name[n].view();
      report.write(kLine, {slots.nuclide_name[n].view(), e.residual_release_dnie_total[n],
                           slots.residual_conversion_factor[n], e.residual_health_effects[n]});
      results.write(kRecord,
                    {kTab, e.residual_release_dnie_total[n], kTab,
                     slots.residual_conversion_factor[n], kTab, e.residual_health_effects[n]});
    }
  }
}

void summary_table(const SlotTable& slots, const DeckValues& deck, const RunningSums& sums,
                   const EffectsState& e, records::OutputUnit& report,
                   records::OutputUnit& results) {
  static const Format kHeading(
      "(/,/,/,/,35X,'********************************',/,35X,'* SUMMARY TABLE FOR YEAR ',I5,"
      "' *',/,35X,'********************************',/,/,' COLUMN  1: INDIVIDUAL CANCER RISK "
      "W/ DNIE (UNITLESS)',/,' COLUMN  2: COLLECTIVE CANCER RISK W/ DNIE (DEATHS/YEAR)',/,' "
      "COLUMN  3: GENETIC RISK W/ DNIE (EFFECTS/YEAR)',/,' COLUMN  4: R-ACTIVITY PUMPED OUT THE "
      "WELLS 1ST ',I5,' YEARS (BQ)',/,' COLUMN  5: R-ACTIVITY PUMPED OUT THE STREAM 1ST ',I5,' "
      "YEARS (BQ)',/,' COLUMN  6: R-ACTIVITY RELEASED TO ATMOSPHERE 1ST ',I5,' YEARS (BQ)',/,' "
      "COLUMN  7: R-ACTIVITY RELEASED DOWNSTREAM 1ST ',I5,' YEARS (BQ)',/,' COLUMN  8: "
      "R-ACTIVITY RELEASED DOWNSTREAM IN 10000 YEARS',' AFTER DNIE CORRECTION (EQUIVALENT "
      "BQ)',/,' COLUMN  9: COLLECTIVE HEALTH EFFECTS RESULTING FROM ','RESIDUAL RADIONUCLIDE "
      "AFTER DNIE CORRECTION (DEATHS)',/)");
  static const Format kLine("(1X,A8,1X,1P,10E11.4)");
  static const Format kRecord("(1P,12(A1,E12.5))");
  // The 66 blanks span six columns of width 11, which puts the last total under the residual
  // health effects of the rows.
  static const Format kTotals("(1X,'TOTALS:',2X,1P,3E11.4,66X,1P,E11.4)");
  const int y = deck.simulation_years;
  const float population = deck.local_population + deck.onsite_population;
  report.context().enter("SUMMARY TABLE");
  // One value is for the title and one for each of columns 4 to 7, which name the same span of
  // years.
  report.write(kHeading, {y, y, y, y, y});
  // Radon has no row of its own; it shows through the credit already added to its parent's
  // effects.
  for (int n = 1; n <= slots.last_nuclide_slot(); ++n) {
    report.context().row = slots.nuclide_name[n].view();
    // Collective effects per year become a lifetime risk per person: 0.02 a year over a lifetime
    // of 70 years among 1000 people gives 0.0014.
    const float individual = e.nuclide_fatal[n] * e.lifetime / population;
    report.write(kLine, {slots.nuclide_name[n].view(), individual, e.nuclide_fatal[n],
                         e.nuclide_genetic[n], sums.pumped_from_wells[n],
                         sums.pumped_from_stream[n], sums.released_to_atmosphere[n],
                         sums.released_from_basin[n], e.residual_release_total[n],
                         e.residual_release_dnie_total[n], e.residual_health_effects[n]});
    // The release without the in-growth correction is not in the record.
    results.write(kRecord, {kTab, individual, kTab, e.nuclide_fatal[n], kTab, e.nuclide_genetic[n],
                            kTab, sums.pumped_from_wells[n], kTab, sums.pumped_from_stream[n], kTab,
                            sums.released_to_atmosphere[n], kTab, sums.released_from_basin[n], kTab,
                            e.residual_release_dnie_total[n], kTab, e.residual_health_effects[n]});
  }
  // Taken from the run's total and not from the rows, which can differ: radon without a parent is
  // in the total but in no row, and negative radon lowers only the total.
  const float individual = e.total_fatal * e.lifetime / population;
  report.context().row = "TOTALS";
  report.write(kTotals, {individual, e.total_fatal, e.total_genetic, e.residual_effects_total});
  results.write(kRecord, {kTab, individual, kTab, e.total_fatal, kTab, e.total_genetic, kTab,
                          e.residual_effects_total});
}

void health_impacts(const DeckValues& deck, const EffectsState& e, records::OutputUnit& report,
                    records::OutputUnit& results) {
  static const Format kEffects(
      "(/,/,/,20X,'SUMMARY OF HEALTH IMPACTS AFTER ','DAUGHTER NUCLIDE INGROWTH EFFECT "
      "CORRECTION',/,/,7X,'TOTAL HEALTH EFFECTS RESULTING FROM RESIDUAL RADIOACTIVITY ','AFTER "
      "DNIE CORRECTION IS ',1P,E11.4,' HEALTH EFFECTS',/,7X,'TOTAL HEALTH EFFECTS FROM "
      "POPULATIONS OVER ',I5,' YEARS AFTER DNIE CORRECTION IS ',1P,E11.4,' HEALTH "
      "EFFECTS',/,7X,'GRAND TOTAL HEALTH EFFECTS RESULTING FROM ','THE CONTAMINATED ','SITE "
      "AFTER DNIE CORRECTION IS ',1P,E11.4,' HEALTH EFFECTS',/)");
  static const Format kGenetic(
      "(7X,'TOTAL GENETIC EFFECTS RESULTING FROM RESIDUAL ','RADIOACTIVITY AFTER DNIE "
      "CORRECTION IS ',1P,E11.4,' GENETIC EFFECTS',/,7X,'TOTAL GENETIC EFFECTS FROM "
      "POPULATIONS OVER ',I5,' YEARS AFTER DNIE CORRECTION IS ',1P,E11.4,' GENETIC "
      "EFFECTS',/,7X,'GRAND TOTAL GENETIC EFFECTS RESULTING FROM ','THE CONTAMINATED ','SITE "
      "AFTER DNIE CORRECTION IS ',1P,E11.4,' GENETIC EFFECTS')");
  static const Format kIncidence(
      "(/,7X,'TOTAL CANCER INCIDENCE RESULTING FROM RESIDUAL ','RADIOACTIVITY AFTER DNIE "
      "CORRECTION IS',2X,1P,E11.4,'  CASES',/,7X,'TOTAL CANCER INCIDENCE FROM POPULATIONS OVER "
      "',I5,' YEARS AFTER DNIE CORRECTION IS',2X,1P,E11.4,'  CASES',/,7X,'GRAND TOTAL CANCER "
      "INCIDENCE RESULTING ','FROM THE CONTAMINATED ','SITE AFTER DNIE CORRECTION IS',1X,1P,"
      "E11.4,'  CASES')");
  // A scale factor holds until the next one, so 1P is set again after the 0P that stands before
  // the year count.
  static const Format kRecord("(A1,1P,E12.5,A1,0P,I5,1P,2(A1,E12.5))");
  // A deck value of its own, separate from the simulation length that the summary table uses.
  const int years = deck.population_effect_years;
  // With 0.5 effects a year over 1000 years hp is 500, and 20 residual effects make the grand
  // total 520. The residual part already covers the whole release of ten millennia and is not
  // multiplied by the years.
  const auto [hp, grand_effects] = grand_total(e.total_fatal, years, e.residual_effects_total);
  const auto [gp, grand_genetic] = grand_total(e.total_genetic, years, e.residual_genetic_total);
  const auto [ip, grand_incidence] =
      grand_total(e.total_incidence, years, e.residual_incidence_total);
  report.context().enter("SUMMARY OF HEALTH IMPACTS");
  report.write(kEffects, {e.residual_effects_total, years, hp, grand_effects});
  report.write(kGenetic, {e.residual_genetic_total, years, gp, grand_genetic});
  report.write(kIncidence, {e.residual_incidence_total, years, ip, grand_incidence});
  results.write(kRecord,
                {kTab, e.residual_effects_total, kTab, years, kTab, hp, kTab, grand_effects});
  results.write(kRecord,
                {kTab, e.residual_genetic_total, kTab, years, kTab, gp, kTab, grand_genetic});
  results.write(kRecord,
                {kTab, e.residual_incidence_total, kTab, years, kTab, ip, kTab, grand_incidence});
}

}  // namespace

void write_residual_summaries(const SlotTable& slots, const DeckValues& deck, const Layers& layers,
                              RunningSums& sums, EffectsState& effects, records::OutputUnit& report,
                              records::OutputUnit& results) {
  residual_totals(slots, sums, effects);
  millennium_table(slots, sums, report, results);
  in_transit_table(slots, layers, sums, report, results);
  residual_effects_table(slots, effects, report, results);
  summary_table(slots, deck, sums, effects, report, results);
  health_impacts(deck, effects, report, results);
  records::write_results_closing(results);
}

}  // namespace kem
