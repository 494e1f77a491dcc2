// The run's step around the infiltration model.
#include "hydrology/infiltration_step.h"

#include "hydrology/infiltration_model.h"
#include "records/format.h"
#include "records/results_file.h"

namespace kem {

// A thickness of zero or less in the deck counts as no top layer. The active soil depth can only
// raise the result; hour_parameters applies its own minimum afterwards.
float infiltration_model_thickness(const DeckValues& deck, const LayerGeometry& geometry) {
  float thickness = deck.input_top_layer_thickness;
  if (thickness <= 0.0f) thickness = deck.input_bottom_layer_thickness;
  if (geometry.active_soil_depth > thickness) thickness = geometry.active_soil_depth;
  return thickness;
}

// Fills the water state from the deck first, then overwrites it with model results when the deck
// gives no positive deep infiltration fraction.
void infiltration_step(const DeckValues& deck, const LayerGeometry& geometry, WaterState& water,
                       InfiltrationState& model, RunUnits& units, std::vector<DeckProblem>* kept) {
  water.top_layer_infiltration = deck.deep_infiltration_fraction * deck.annual_precipitation;
  water.annual_precipitation = deck.annual_precipitation;
  water.runoff_fraction_top = deck.runoff_fraction_top;
  water.runoff_fraction_natural = deck.runoff_fraction_natural;
  // Clears a value left from an earlier call, since the model may not run.
  model.annual_evaporation = 0.0f;
  units.report.context().enter("INFILTRATION CALCULATIONS");
  records::write_results_opening(units.results);

  if (deck.deep_infiltration_fraction <= 0.0f) {
    infiltration_model(deck, infiltration_model_thickness(deck, geometry), model, units, kept);
    water.top_layer_infiltration = model.top_layer_infiltration;
    water.annual_precipitation = model.annual_precipitation;
    // The model gives depths of water; the deck's runoff fractions are shares of the
    // precipitation, so the depths are divided by the model's own precipitation.
    water.runoff_fraction_top = model.annual_runoff / model.annual_precipitation;
    // A positive deck value wins. Otherwise the share is what evaporation and infiltration leave:
    // 0.5 evaporated and 0.2 infiltrated give 0.3.
    if (deck.runoff_fraction_natural <= 0.0f) {
      water.runoff_fraction_natural = 1.0f - model.annual_evaporation / model.annual_precipitation -
                                      deck.watershed_infiltration_fraction;
    }
  }
  // Applies on both paths, so the natural fraction never ends above the top one.
  if (water.runoff_fraction_top < water.runoff_fraction_natural) {
    water.runoff_fraction_natural = water.runoff_fraction_top;
  }

  static const records::Format kMarker("(A1,I5)");
  // Model years count from 1, so -1 cannot be mistaken for one; it is written even when the model
  // was skipped.
  units.results.write(kMarker, {records::kTab, -1});
}

}  // namespace kem
