#pragma once
// Health effects of a summary period by slot, pathway and effect, and the residual
// release of the end of the run. The summary results are cleared at the start of every
// call of health_effects_summary; the end-of-run call leaves the rates that the
// residual summaries read.
#include "ground/dimensions.h"

namespace kem {

// Internal pathway order, in which effects are held and summed.
inline constexpr int kAirImmersion = 1;
inline constexpr int kGroundSurface = 2;
inline constexpr int kIngestion = 3;
inline constexpr int kInhalation = 4;

// Effects as held in health_effect (not the order of the risk cards).
inline constexpr int kFatalEffect = 1;
inline constexpr int kGeneticEffect = 2;
inline constexpr int kIncidenceEffect = 3;

// Risk cards (risk_factor's first index) and the input pathway order of risk_factor.
inline constexpr int kFatalCard = 1;
inline constexpr int kIncidenceCard = 2;
inline constexpr int kGeneticCard = 3;
inline constexpr int kInputIngestion = 1;
inline constexpr int kInputInhalation = 2;
inline constexpr int kInputAirImmersion = 3;
inline constexpr int kInputGroundSurface = 4;

struct EffectsState {
  //! effects/yr, [slot][effect 1 fatal, 2 genetic, 3 incidence][internal pathway]
  PerSlot<Table1<float, kEffects, kPathways>> health_effect{};
  PerSlot<Array1<float, kPathways>> nuclide_pathway_fatal{};    //!< deaths/yr, internal pathway
  PerSlot<Array1<float, kPathways>> nuclide_pathway_genetic{};  //!< effects/yr, internal pathway
  PerSlot<float> nuclide_fatal{};                               //!< deaths/yr
  PerSlot<float> nuclide_genetic{};                             //!< effects/yr
  Array1<float, kPathways> pathway_fatal{};                     //!< deaths/yr, internal pathway
  Array1<float, kPathways> pathway_genetic{};                   //!< effects/yr, internal pathway
  float total_fatal = 0.0f;                                     //!< deaths/yr
  float total_genetic = 0.0f;                                   //!< effects/yr
  float total_incidence = 0.0f;                                 //!< cases/yr
  float internal_fatal = 0.0f;                                  //!< deaths/yr
  float external_fatal = 0.0f;                                  //!< deaths/yr
  float all_pathway_fatal = 0.0f;                               //!< deaths/yr
  float internal_genetic = 0.0f;                                //!< effects/yr
  float external_genetic = 0.0f;                                //!< effects/yr
  float all_pathway_genetic = 0.0f;                             //!< effects/yr
  PerSlot<float> radon_share{};                                 //!< % of the parent's fatal cancers
  float radon_share_total = 0.0f;                               //!< deaths/yr (running total)

  // End of the run: the local ratio of the averaged drinking water.
  PerSlot<float> local_drinking_ratio{};  //!< -

  // Residual release (end of the run).
  PerSlot<double> residual_release_dnie_total{};  //!< equivalent Bq
  PerSlot<float> residual_release_total{};        //!< Bq
  PerSlot<double> residual_health_effects{};      //!< deaths
  PerSlot<double> residual_genetic_effects{};     //!< effects
  PerSlot<double> residual_cancer_incidence{};    //!< cases
  double residual_effects_total = 0.0;            //!< deaths
  double residual_genetic_total = 0.0;            //!< effects
  double residual_incidence_total = 0.0;          //!< cases

  // Built in.
  float lifetime = 70.7565f;            //!< yr, collective rate per year to individual risk
  float genetic_generations = 30.0f;    //!< yr, applied to genetic effects
  float genetic_factor = 0.014133f;     //!< -, applied to genetic effects
  float radon_immersion_factor = 0.1f;  //!< -, radon air immersion outdoors
  float pico = 1.0e-12f;                //!< Bq per pBq, radon air immersion
};

}  // namespace kem
