#include "hydrology/waste_zone_startup.h"

#include <cmath>

#include "records/format.h"
#include "records/results_file.h"

namespace kem {

void derive_waste_zone_water(const DeckValues& deck, WaterState& water, records::OutputUnit& report,
                             records::OutputUnit& results) {
  // The mean of the inflow with the cap intact and with the cap failed to its final
  // fraction stands for the whole run until the first yearly balance.
  const float end_fraction = deck.failure_end_fraction;
  water.waste_infiltration = 0.5f * ((2.0f - end_fraction) * water.top_layer_infiltration +
                                     end_fraction * deck.natural_soil_infiltration);

  const float residual = deck.residual_saturation;
  float saturation = deck.degree_of_saturation;
  if (saturation <= 0.0f) {
    saturation = (1.0f - residual) *
                     std::pow(water.waste_infiltration / deck.conductivity_below_waste, 0.25f) +
                 residual;
  }
  if (saturation > 1.0f) saturation = 1.0f;
  water.degree_of_saturation = saturation;
  water.vertical_water_velocity = deck.vertical_water_velocity;

  static const records::Format kSaturation(
      "(9X,'DEGREE OF SATURATION = ',F6.3,/,9X,'RESIDUAL SATURATION  = ',F6.3)");
  report.context().enter("DEGREE OF SATURATION");
  report.write(kSaturation, {saturation, residual});
  static const records::Format kSaturationRecord("(1P,12(A1,E12.5))");
  results.write(kSaturationRecord, {records::kTab, saturation, records::kTab, residual});

  // Below saturation the water moves through the wetted part of the pores only; a
  // saturated zone keeps the velocity of the hydraulic gradient set at input.
  if (saturation > 0.0f && saturation < 1.0f) {
    float velocity = water.waste_infiltration / (deck.porosity_below_waste * saturation);
    if (velocity == 0.0f) {
      velocity = deck.conductivity_below_waste * deck.vertical_gradient / deck.porosity_below_waste;
    }
    water.vertical_water_velocity = velocity;
  }
}

}  // namespace kem
