#pragma once
// The year's release from the site per slot: leaching, erosion and runoff into the
// stream, the release rate to the air, and the table of arrivals at the boundary well.
#include "ground/dimensions.h"
#include "ground/kept_key.h"
#include "transport/depth_weight.h"
#include "transport/leaching_terms.h"

namespace kem {

// The parts of a spread release do not change from year to year: their delays and decay
// terms are formed once per slot and kept (with the inputs they were formed from).
// Successive parts with the same delay form one group: they book equal amounts into the
// same cell, so the decay term and the amount are formed once per group.
inline constexpr int kMaxSpreadParts = 101;
struct ArrivalSpreadCache {
  PerSlot<bool> ready{};
  PerSlot<int> parts{};              //!< parts of the slot's spread
  PerSlot<float> decay_constant{};   //!< 1/yr the terms were formed with
  PerSlot<float> step{};             //!< yr the delays were formed with
  PerSlot<long long> base_delay{};   //!< yr, arrival_delay + boundary_well_delay
  PerSlot<int> groups{};             //!< groups of parts with one delay
  PerSlot<long long> first_delay{};  //!< yr, the shortest delay of the groups
  PerSlot<bool> ascending{};         //!< the groups' delays grow from group to group
  //! yr, delay of each group from the release year to its arrival year (unclamped)
  PerSlot<Array1<long long, kMaxSpreadParts>> delay{};
  //! parts in each group
  PerSlot<Array1<int, kMaxSpreadParts>> group_parts{};
  //! -, exp(-lambda x delay) of each group, in double as the booking uses it
  PerSlot<Array1<double, kMaxSpreadParts>> decay{};
};

struct ReleaseState {
  PerSlot<float> leached_to_aquifer{};        //!< Bq in the year
  PerSlot<float> site_overflow{};             //!< Bq in the year
  PerSlot<float> pore_water_conc{};           //!< Bq/m^3, water leaving the active layer
  PerSlot<float> stream_input_onsite{};       //!< Bq in the year
  PerSlot<float> stream_input_local{};        //!< Bq in the year
  PerSlot<float> atmospheric_release_rate{};  //!< Bq/s
  //! Bq arriving at the boundary well, [slot][year 0..10000]; cells are drawn down and
  //! reused for the population well.
  PerSlot<PerYear<float>> aquifer_arrival{};
  float air_box_height = 2.0f;  //!< m, the air box over the site
  ArrivalSpreadCache spread_cache{};
  KeptLayerWeights root_zone_weights{};  //!< of the root-zone weighting
  KeptLayerWater layer_water{};          //!< of the leaching, shared by the slots
  PerSlot<KeptSolubilityLimit> solubility_limits{};
  //! decay over the population well's delay, the same every year
  PerSlot<KeptExp> population_well_decay{};
};

}  // namespace kem
