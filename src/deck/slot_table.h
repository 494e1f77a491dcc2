#pragma once
// Which nuclide occupies which slot, and the per-slot properties the deck supplies.
// Slots 1..N hold the deck's nuclides; with a radon parent on the deck, N+1..N+5 are the
// radon slots (one per parent) and N+6 the radon total slot.
#include "ground/dimensions.h"

namespace kem {

// Radon parents in their fixed order; radon slot N+k belongs to parent k.
inline constexpr std::array<std::string_view, kRadonParents> kRadonParentNames = {
    "RA-226  ", "TH-230  ", "U-234   ", "PU-238  ", "U-238   "};
inline constexpr std::string_view kRadonName = "RN-222  ";

// Built-in risk factors of every radon slot, [effect][pathway in input order]: inhalation
// 1.16E-6 fatal cancer and 1.16E-5 cancer incidence, everything else 0.
constexpr Table1<float, kEffects, kPathways> make_radon_risk_factors() {
  Table1<float, kEffects, kPathways> factors{};
  factors[1][2] = 1.16e-6f;
  factors[2][2] = 1.16e-5f;
  return factors;
}

struct SlotTable {
  int nuclide_count = 0;                           //!< N, nuclides on the deck
  int slot_count = 0;                              //!< N, or N+6 with a radon group
  bool radon_group = false;                        //!< a radon parent is on the deck
  Array1<int, kRadonParents> radon_parent_slot{};  //!< nuclide slot of each parent, 0 if absent

  PerSlot<NuclideName> nuclide_name{};          //!< name of the slot's last card
  PerSlot<NuclideName> nuclide_name_chars{};    //!< name as read on card B1
  PerSlot<float> mass_number{};                 //!< -
  PerSlot<float> decay_constant{};              //!< 1/yr
  PerSlot<float> solubility{};                  //!< mg/L
  PerSlot<float> air_retention{};               //!< -
  PerSlot<float> water_retention{};             //!< -
  PerSlot<float> residual_conversion_factor{};  //!< effects per Bq
  PerSlot<Array1<float, kDistributionCoefficients>>
      kd{};                                 //!< mL/g: 1 surface, 2 waste, 3 vertical, 4 aquifer
  PerSlot<float> soil_to_leafy_transfer{};  //!< -
  PerSlot<float> soil_to_reproductive_transfer{};  //!< -
  PerSlot<float> cow_milk_transfer{};              //!< d/L
  PerSlot<float> goat_milk_transfer{};             //!< d/L
  PerSlot<float> meat_transfer{};                  //!< d/kg
  PerSlot<float> water_fish_transfer{};            //!< L/kg
  //! per unit exposure, [slot][effect][pathway in input order]; ground surface converted at input
  PerSlot<Table1<float, kEffects, kPathways>> risk_factor{};
  PerSlot<float> shallow_exposure_coefficient{};  //!< -
  PerSlot<float> deep_exposure_coefficient{};     //!< -
  PerSlot<float> application_rate{};              //!< Bq/yr
  PerSlot<int> chain_index{};                     //!< 0: no built-in chain

  // Built in: the radon slots' decay constant and risk factors.
  float radon_decay_constant = 66.5786f;  //!< 1/yr
  //! per unit exposure, [effect][pathway in input order]
  Table1<float, kEffects, kPathways> radon_risk_factors = make_radon_risk_factors();

  // The three slot ranges; never write these bounds by hand.
  int last_slot() const { return slot_count; }  // all slots
  int last_transport_slot() const { return radon_group ? nuclide_count + 5 : nuclide_count; }
  int last_nuclide_slot() const { return nuclide_count; }
  int radon_total_slot() const { return radon_group ? nuclide_count + 6 : 0; }
  bool is_radon_slot(int n) const { return n > nuclide_count; }
  bool is_nuclide_slot(int n) const { return n >= 1 && n <= nuclide_count; }
};

}  // namespace kem
