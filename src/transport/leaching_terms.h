#pragma once
// Terms of the leaching that stay the same over the slots of a year or from year to year,
// kept with the arguments they were formed from and formed again only when one of them
// changes, bit for bit: the result is always the direct formula's.
#include "deck/layers.h"
#include "ground/kept_key.h"

namespace kem {

// The water passing each layer: the infiltration volume shared by depth, and the runoff
// the active layer alone receives. The same for every slot of a year.
class KeptLayerWater {
 public:
  float active = 0.0f;  //!< m^3
  float top = 0.0f;     //!< m^3
  float bottom = 0.0f;  //!< m^3

  const KeptLayerWater& shares(const LayerGeometry& g, float infiltration_volume,
                               float runoff_volume) {
    if (!arguments_.same({g.active_soil_depth, g.top_layer_thickness, g.bottom_layer_thickness,
                          g.total_layer_depth, infiltration_volume, runoff_volume})) {
      const float h_tot = g.total_layer_depth;
      active = g.active_soil_depth * infiltration_volume / h_tot + runoff_volume;
      top = g.top_layer_thickness * infiltration_volume / h_tot;
      bottom = g.bottom_layer_thickness * infiltration_volume / h_tot;
    }
    return *this;
  }

 private:
  KeptKey<6> arguments_;
};

// The solubility limit of a slot (Bq/m^3) from its decay constant (1/yr), solubility (mg/L)
// and mass number: atoms per mg over the mass number, per litre times 1000 L/m^3, decaying
// per second. A constant of the run.
class KeptSolubilityLimit {
 public:
  float value(float decay_constant, float solubility, float mass_number) {
    if (!arguments_.same({decay_constant, solubility, mass_number}))
      limit_ = decay_constant * solubility * 6.023e23f / (mass_number * 3.156e7f);
    return limit_;
  }

 private:
  KeptKey<3> arguments_;
  float limit_ = 0.0f;
};

}  // namespace kem
