// The outputs of a run that a sweep collects: the headline health effects, the total
// fatal cancer rate and, per nuclide, the peak well concentrations and their years.
#pragma once

#include <string>
#include <vector>

#include "kem/results.h"
#include "sweep/base_deck.h"

namespace kem::sweep {

enum class OutputKind {
  grand_total,
  population_effects,
  residual_effects,
  fatal_cancer_rate,
  peak_onsite_conc,
  peak_onsite_year,
  peak_local_conc,
  peak_local_year,
};

struct OutputDef {
  std::string name;  // "grand_total_health_effects", "peak_onsite_well_conc(SR-90)", ...
  std::string unit;
  std::string meaning;
  OutputKind kind = OutputKind::grand_total;
  int nuclide = 0;  // 1-based slot of a per-nuclide output
};

std::vector<OutputDef> sweep_outputs(const BaseDeck& deck);

// The outputs' values from the results of one run, in the order of `outputs`.
std::vector<double> extract_outputs(const std::vector<OutputDef>& outputs, const Results& results);

}  // namespace kem::sweep
