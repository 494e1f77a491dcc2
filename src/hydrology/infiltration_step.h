#pragma once
// The run's step around the infiltration model: the infiltration through the top layer
// from the deck or from the model, the hand-over of the model's runoff and evaporation,
// and the two records that bracket the model's block of the results file.
#include <vector>

#include "deck/deck_problem.h"
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "ground/run_units.h"
#include "hydrology/infiltration_state.h"
#include "hydrology/water_state.h"

namespace kem {

// The thickness the model works on: the top layer, the bottom layer when there is no top
// layer, and at least the active soil depth.
float infiltration_model_thickness(const DeckValues& deck, const LayerGeometry& geometry);

// The climate file's problem is also added to `kept` when given.
void infiltration_step(const DeckValues& deck, const LayerGeometry& geometry, WaterState& water,
                       InfiltrationState& model, RunUnits& units,
                       std::vector<DeckProblem>* kept = nullptr);

}  // namespace kem
