// Soil guidelines of a deck: for each nuclide alone, the inventory (and the initial
// concentration of the active layer) at which a measure of the whole run equals a target;
// then the deck's own mixture as a sum of fractions.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "guidelines/guideline_deck.h"
#include "guidelines/guideline_search.h"
#include "guidelines/measures.h"

namespace kem::guidelines {

struct GuidelineOptions {
  double target = 0.0;  // in the measure's unit
  Measure measure = Measure::grand_total;
  // Where the runs look for the climate file the deck needs (the deck's directory); the
  // shipped regional files otherwise.
  std::filesystem::path deck_directory;
  int jobs = 1;
  bool progress = false;  // the bar on standard error
  SearchOptions search;
};

enum class GuidelineStatus {
  found,
  no_inventory,  // the deck gives the nuclide no inventory to scale
  no_response,   // the measure is 0 with the nuclide alone
  not_reached,   // no inventory the deck can hold reaches the target
  failed,        // a run did not complete
};

struct NuclideGuideline {
  std::string nuclide;
  StartInventory own;  // the deck's own
  GuidelineStatus status = GuidelineStatus::failed;
  SearchResult search;       // scale, method, runs, the measure at the guideline
  StartInventory guideline;  // at the guideline, as the model reads the deck written for it
  // target / (measure per unit inventory) at the deck's own inventory: what linear
  // scaling alone would give.
  double linear_inventory = 0.0;
  int measure_year = 0;   // the report year of the peak at the guideline (peak_fatal_rate)
  double fraction = 0.0;  // own.inventory / guideline.inventory; 0 unless found
};

struct GuidelineReport {
  Measure measure = Measure::grand_total;
  double target = 0.0;
  bool application_mode = false;  // inventories are annual application rates (Bq/yr)
  std::vector<NuclideGuideline> nuclides;
  double sum_of_fractions = 0.0;  // over the nuclides with a guideline
  bool complete = true;           // every nuclide's guideline was found or has none
  bool meets = false;             // complete and the sum of fractions is at most 1
  std::string verdict;
};

// The guidelines of `deck_text`; the nuclides' runs in parallel on `jobs` threads. A
// ToolError for a deck the model cannot read and a target that is not positive.
GuidelineReport compute_guidelines(const std::string& deck_text, const GuidelineOptions& options);

std::string_view status_name(GuidelineStatus status);

}  // namespace kem::guidelines
