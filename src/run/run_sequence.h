#pragma once
// The order of the phases of one run. The only place that knows it.
#include <vector>

#include "deck/deck_problem.h"
#include "ground/run_units.h"
#include "run/model_state.h"
#include "transport/atmospheric_dispersion.h"

namespace kem {

// What the deck check keeps of the start-up, in the order the phases meet it.
struct StartUpProblems {
  bool deck_read = false;                     // the deck was read and passed the deck checks
  std::vector<DeckProblem> deck_problems;     // the deck reader's
  DispersionProblems dispersion;              // the dispersion settings'
  std::vector<DeckProblem> climate_problems;  // the climate file's
  std::vector<DeckProblem> stream_problems;   // the stream flow's
};

// The first phases of the start-up: the deck read and echoed, then what is formed from
// the deck alone before any table (the occupancy factor, the mass numbers, the
// dispersion factors). With `kept`, every problem a phase meets is also added there
// before the phase stops.
void prepare_deck(ModelState& state, RunUnits& units, StartUpProblems* kept = nullptr);

// The phases before the simulation years: opening the files, the deck and every
// start-up calculation and table. The deck check runs them with `kept`: the report and
// the results file are then never opened (what is written stays in memory) and every
// problem a phase meets is also added to `kept` before the phase stops.
void start_up(ModelState& state, RunUnits& units, StartUpProblems* kept = nullptr);

// Runs every phase on a fresh state with the units of `units` (already given their
// directory). Raises FatalStop or InputError; the units keep what was written.
void run_sequence(ModelState& state, RunUnits& units);

}  // namespace kem
