#include "transport/stream_flow_check.h"

#include "deck/deck_checks.h"

namespace kem {

void check_stream_flow(const TransportState& transport, records::OutputUnit& report,
                       std::vector<DeckProblem>* kept) {
  // Written as a "positive" test so that a value that is not a number fails too.
  if (transport.stream_flow_rate > 0.0f) return;
  stop_on_problems(report,
                   {field_problem(deck_field("stream_flow_rate"),
                                  "STREAM FLOW RATE MUST BE POSITIVE AFTER THE AQUIFER DISCHARGE "
                                  "IS ADDED")},
                   kept);
}

}  // namespace kem
