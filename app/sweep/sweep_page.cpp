#include "sweep/sweep_page.h"

#include "sweep/sweep_results.h"

namespace kem::sweep {

std::string sweep_page(const SweepPlan&, const std::vector<OutputDef>&,
                       const std::vector<SampleResult>&, const SweepSummary&) {
  return "<!DOCTYPE html>\n<html><body></body></html>\n";
}

}  // namespace kem::sweep
