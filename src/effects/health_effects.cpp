/*
 * Multiplies the collective air, ground, ingestion and inhalation quantities of each slot by risk
 * factors, giving fatal, genetic and incidence effects per pathway. The results go into one
 * EffectsState, cleared first because its sums are built by addition. Overall, pathway and slot
 * sums are taken while radon still stands in its own slots; radon is then credited to its parents,
 * and last comes the radon share, which needs the credited values. The collective quantities must
 * already be formed for the period.
 */
#include "effects/health_effects.h"

#include <algorithm>

#include "ground/zero_limit.h"

namespace kem {

namespace {

// The slot, pathway and overall sums below grow by +=, so without this a second period would add
// to the first. The residual-release results held in the same state are left as they are.
void clear_summary(EffectsState& e) {
  e.health_effect = {};
  e.nuclide_pathway_fatal = {};
  e.nuclide_pathway_genetic = {};
  e.nuclide_fatal = {};
  e.nuclide_genetic = {};
  e.pathway_fatal = {};
  e.pathway_genetic = {};
  e.total_fatal = e.total_genetic = e.total_incidence = 0.0f;
  e.internal_fatal = e.external_fatal = e.all_pathway_fatal = 0.0f;
  e.internal_genetic = e.external_genetic = e.all_pathway_genetic = 0.0f;
  e.radon_share = {};
  e.radon_share_total = 0.0f;
}

// The four entries of one effect card for a nuclide slot, in internal pathway order.
void nuclide_entries(const SlotTable& slots, const DeckValues& deck, const IntakeState& in,
                     const EffectsState& e, int n, int card, bool genetic,
                     Array1<float, kPathways>& out) {
  const auto& rf = slots.risk_factor[n][card];
  // Only air immersion is scaled here by occupancy and outdoor fraction; the other three
  // quantities are used as they come from the intake state.
  float air = rf[kInputAirImmersion] * in.collective_air_conc[n] *
              deck.inhalation_occupancy_factor * deck.outdoor_fraction;
  float ground = rf[kInputGroundSurface] * in.collective_external_exposure[n];
  float ingestion = rf[kInputIngestion] * in.collective_ingestion[n];
  float inhalation = rf[kInputInhalation] * in.collective_inhalation[n];
  if (genetic) {
    // Genetic effects carry two extra multipliers, so with 2 generations and a factor of 3 an
    // entry of 0.5 becomes 3.
    air = air * e.genetic_generations * e.genetic_factor;
    ground = ground * e.genetic_generations * e.genetic_factor;
    ingestion = ingestion * e.genetic_generations * e.genetic_factor;
    inhalation = inhalation * e.genetic_generations * e.genetic_factor;
  }
  out[kAirImmersion] = air;
  out[kGroundSurface] = ground;
  out[kIngestion] = ingestion;
  out[kInhalation] = inhalation;
}

// A radon slot: outdoor and basement air for air immersion and inhalation; the other
// two pathways stay 0.
void radon_entries(const SlotTable& slots, const DeckValues& deck, const IntakeState& in,
                   const EffectsState& e, int n, int card, bool genetic,
                   Array1<float, kPathways>& out) {
  const auto& rf = slots.radon_risk_factors[card];
  float air_outdoor = rf[kInputAirImmersion] * in.collective_air_conc[n] *
                      e.radon_immersion_factor * deck.outdoor_fraction * e.pico;
  // The basement concentration enters unscaled, while the outdoor one above takes the immersion
  // factor, the outdoor fraction and e.pico.
  float air_basement = rf[kInputAirImmersion] * in.collective_basement_conc[n];
  float inhaled = rf[kInputInhalation] * in.collective_inhalation[n];
  float inhaled_basement = rf[kInputInhalation] * in.collective_basement_conc[n];
  if (genetic) {
    air_outdoor = air_outdoor * e.genetic_generations * e.genetic_factor;
    air_basement = air_basement * e.genetic_generations * e.genetic_factor;
    inhaled = inhaled * e.genetic_generations * e.genetic_factor;
    inhaled_basement = inhaled_basement * e.genetic_generations * e.genetic_factor;
  }
  out[kAirImmersion] = air_outdoor + air_basement;
  out[kGroundSurface] = 0.0f;
  out[kIngestion] = 0.0f;
  out[kInhalation] = inhaled + inhaled_basement;
}

}  // namespace

void compute_health_effects(const SlotTable& slots, const DeckValues& deck,
                            const IntakeState& intakes, EffectsState& e) {
  clear_summary(e);
  const int nn = slots.last_nuclide_slot();
  // The radon total slot is not summed: its effects are those of the five radon slots.
  const int last = std::max(nn, slots.last_transport_slot());

  // effect selects where the result is stored and card which risk factors are read; the two are
  // separate index sets. genetic turns on the generation multipliers.
  struct Card {
    int effect;
    int card;
    bool genetic;
  };
  static constexpr Card kCards[] = {{kFatalEffect, kFatalCard, false},
                                    {kGeneticEffect, kGeneticCard, true},
                                    {kIncidenceEffect, kIncidenceCard, false}};
  for (int n = 1; n <= last; ++n) {
    for (const Card& c : kCards) {
      if (n <= nn) {
        nuclide_entries(slots, deck, intakes, e, n, c.card, c.genetic,
                        e.health_effect[n][c.effect]);
      } else {
        radon_entries(slots, deck, intakes, e, n, c.card, c.genetic, e.health_effect[n][c.effect]);
      }
    }
  }

  // These sums must precede the radon credit below: afterwards a parent and its radon slot both
  // hold the same effects, and a sum over slots would count them twice.
  for (int n = 1; n <= last; ++n) {
    for (int p = 1; p <= kPathways; ++p) {
      e.total_fatal += e.health_effect[n][kFatalEffect][p];
      e.total_genetic += e.health_effect[n][kGeneticEffect][p];
      e.total_incidence += e.health_effect[n][kIncidenceEffect][p];
      e.pathway_fatal[p] += e.health_effect[n][kFatalEffect][p];
      e.pathway_genetic[p] += e.health_effect[n][kGeneticEffect][p];
    }
  }
  for (int n = 1; n <= last; ++n) {
    for (int p = 1; p <= kPathways; ++p) {
      e.nuclide_pathway_fatal[n][p] += e.health_effect[n][kFatalEffect][p];
      e.nuclide_pathway_genetic[n][p] += e.health_effect[n][kGeneticEffect][p];
      e.nuclide_fatal[n] += e.health_effect[n][kFatalEffect][p];
      e.nuclide_genetic[n] += e.health_effect[n][kGeneticEffect][p];
    }
  }

  e.internal_fatal = e.pathway_fatal[kIngestion] + e.pathway_fatal[kInhalation];
  e.external_fatal = e.pathway_fatal[kAirImmersion] + e.pathway_fatal[kGroundSurface];
  e.all_pathway_fatal = e.external_fatal + e.internal_fatal;
  e.internal_genetic = e.pathway_genetic[kIngestion] + e.pathway_genetic[kInhalation];
  e.external_genetic = e.pathway_genetic[kAirImmersion] + e.pathway_genetic[kGroundSurface];
  e.all_pathway_genetic = e.external_genetic + e.internal_genetic;

  if (!slots.radon_group) return;

  // Radon is credited to the nuclide that feeds it; a negative radon effect is not,
  // though it stays in the totals above.
  for (int k = 1; k <= kRadonParents; ++k) {
    const int p = slots.radon_parent_slot[k];
    // A radon slot without a parent among the nuclides is credited to none and still counts in the
    // totals.
    if (p == 0) continue;
    const int r = nn + k;
    // The cut at zero applies to each value on its own, so the parts need not add up to the sum:
    // radon entries of 2 and -1 add 1 to the parent's nuclide_fatal but 2 to its pathway entries.
    e.nuclide_fatal[p] += non_negative(e.nuclide_fatal[r]);
    e.nuclide_genetic[p] += non_negative(e.nuclide_genetic[r]);
    for (int q = 1; q <= kPathways; ++q) {
      e.nuclide_pathway_fatal[p][q] += non_negative(e.nuclide_pathway_fatal[r][q]);
      e.nuclide_pathway_genetic[p][q] += non_negative(e.nuclide_pathway_genetic[r][q]);
      for (int eff = 1; eff <= kEffects; ++eff) {
        e.health_effect[p][eff][q] += non_negative(e.health_effect[r][eff][q]);
      }
    }
  }

  for (int k = 1; k <= kRadonParents; ++k) {
    const int p = slots.radon_parent_slot[k];
    if (p <= 0 || !(e.nuclide_fatal[p] > 0.0f)) continue;
    const float from_radon = non_negative(e.nuclide_fatal[nn + k]);
    // The divisor already contains the credit: 3 of the parent's own plus 1 from radon gives 1 /
    // 4, or 25 percent. The total on the next line adds up effects, not percentages.
    e.radon_share[p] = from_radon / e.nuclide_fatal[p] * 100.0f;
    e.radon_share_total += from_radon;
  }
}

}  // namespace kem
