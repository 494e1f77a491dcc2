#pragma once
// Deck values the model cannot run with. Each failed check writes its report line
// "*** ERROR :***  <text>" after a blank line; then the run makes a fatal stop. When the
// caller passes `kept`, the problems are also added there (with the deck line and the
// columns of their fields) before the stop, for a deck check that lists them.
#include <span>
#include <string>
#include <vector>

#include "deck/deck_problem.h"
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "records/output_unit.h"

namespace kem {

// nuclide_count outside 1..46.
void check_nuclide_count(records::OutputUnit& report, const DeckValues& values,
                         std::vector<DeckProblem>* kept = nullptr);
// simulation_years outside 2..10000, then report_interval below 1; the first failure
// stops the run at once.
void check_run_length(records::OutputUnit& report, const DeckValues& values,
                      std::vector<DeckProblem>* kept = nullptr);
// A radon parent on a deck of more than 40 nuclides: the radon group would not fit.
void check_radon_group_room(records::OutputUnit& report, int nuclide_count,
                            bool radon_parent_present, std::vector<DeckProblem>* kept = nullptr);

// The divisors of the model that the deck supplies, in their fixed order.
std::vector<DeckProblem> site_value_problems(const DeckValues& values, bool radon_group);

// After the last nuclide card: the site values above, then every value of the deck
// (`deck_lines`) outside its field's domain and every rule between fields that fails,
// in deck order. Every problem writes its line, then the run stops.
void check_deck_values(records::OutputUnit& report, const DeckValues& values, bool radon_group,
                       std::span<const std::string> deck_lines,
                       std::vector<DeckProblem>* kept = nullptr);

// Writes the report line of each problem and keeps them in `kept` (when given), then
// makes the fatal stop; does nothing when there is no problem.
void stop_on_problems(records::OutputUnit& report, std::vector<DeckProblem> problems,
                      std::vector<DeckProblem>* kept);

}  // namespace kem
