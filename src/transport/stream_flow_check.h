#pragma once
// The stream's flow after the transport set-up has raised it by the aquifer's discharge
// (derive_dilution_and_demands): every concentration in the stream divides by it.
#include <vector>

#include "deck/deck_problem.h"
#include "records/output_unit.h"
#include "transport/transport_state.h"

namespace kem {

// A stream flow that is not positive writes the report line "*** ERROR :***  STREAM
// FLOW RATE MUST BE POSITIVE AFTER THE AQUIFER DISCHARGE IS ADDED" and makes the fatal
// stop; the problem (at the deck's stream_flow_rate) is added to `kept` when given.
void check_stream_flow(const TransportState& transport, records::OutputUnit& report,
                       std::vector<DeckProblem>* kept = nullptr);

}  // namespace kem
