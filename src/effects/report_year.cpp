#include "effects/report_year.h"

namespace kem {

void write_annual_summary(ModelState& state, records::OutputUnit& report,
                          records::OutputUnit& results, int year) {
  (void)state, (void)report, (void)results, (void)year;
}

void health_effects_summary(ModelState& state, records::OutputUnit& report,
                            records::OutputUnit& results, int flag) {
  (void)state, (void)report, (void)results, (void)flag;
}

void write_end_of_run(ModelState& state, records::OutputUnit& report,
                      records::OutputUnit& results) {
  (void)state, (void)report, (void)results;
}

}  // namespace kem
