#pragma once
// What the start-up sets up about the paths out of the site: the groundwater delays and
// path factors per slot, the dilution volumes and water demands, the atmospheric
// exposure factors and the soil loss. Written once before the years, then only read.
#include "ground/dimensions.h"

namespace kem {

// The parts a year's release to the aquifer is spread over.
inline constexpr int kArrivalSpreadParts = 101;

// The parts of one slot's spread release. Their delays and decay terms are the same every
// year, so they are formed once at start-up. Successive parts with the same delay form one
// group: they book equal amounts into the same cell.
struct ArrivalGroups {
  int groups = 0;             //!< groups of parts with one delay
  long long first_delay = 0;  //!< yr, the shortest delay of the groups
  bool ascending = true;      //!< the groups' delays grow from group to group
  //! yr, delay of each group from the release year to its arrival year (unclamped)
  Array1<long long, kArrivalSpreadParts> delay{};
  Array1<int, kArrivalSpreadParts> parts{};  //!< parts in each group
  //! -, exp(-lambda x delay) of each group, in double as the booking uses it
  Array1<double, kArrivalSpreadParts> decay{};
};

struct TransportState {
  // Atmospheric dispersion
  float particulate_exposure_factor = 0.0f;  //!< s/m^3 (Bq/m^3 per Bq/s)
  float gaseous_exposure_factor = 0.0f;      //!< s/m^3 (0 without a radon group)
  float dispersion_distance = 0.0f;          //!< m, from the site to the receptor downwind

  // Soil loss, fixed for the run
  float annual_soil_loss = 0.0f;      //!< kg/m^2 per yr
  float surface_erosion_rate = 0.0f;  //!< m/yr

  // Groundwater paths, per slot
  int arrival_spread_count = kArrivalSpreadParts;  //!< parts a year's release is spread over
  PerSlot<float> arrival_spread_step{};            //!< yr between successive parts
  PerSlot<float> boundary_decay_factor{};  //!< -, dispersion factor to the boundary well (DDETA)
  PerSlot<float> stream_decay_factor{};    //!< -, dispersion factor, local well to stream
  PerSlot<int> boundary_well_delay{};      //!< yr
  PerSlot<int> local_well_delay{};         //!< yr
  PerSlot<int> stream_delay{};             //!< yr
  PerSlot<float> annual_decay_factor{};    //!< -, e^(-lambda)
  PerSlot<float> total_decay_factor{};     //!< -, over the three delays
  PerSlot<float> stream_travel_decay{};    //!< -, over the stream delay
  bool breakthrough_warning = false;       //!< breakthrough just after the last year

  // Tables of the run, formed once the paths are known (build_transport_tables).
  PerSlot<ArrivalGroups> arrival_groups{};  //!< of the spread releases
  PerSlot<float> solubility_limit{};        //!< Bq/m^3, leaching option 2 (0: no limit)
  PerSlot<float> population_well_decay{};   //!< -, over the population well's delay

  // Dilution and water use
  float boundary_dilution_volume = 0.0f;  //!< m^3/yr
  float local_dilution_volume = 0.0f;     //!< m^3/yr
  float well_demand_per_person = 0.0f;    //!< m^3/yr
  float stream_demand_per_person = 0.0f;  //!< m^3/yr
  //! m^3/yr, the deck's stream flow raised by the aquifer's discharge past the boundary well
  float stream_flow_rate = 0.0f;
  //! m/yr, below the waste as the paths take it (a tiny one once still water has been met)
  float vertical_water_velocity = 0.0f;
};

}  // namespace kem
