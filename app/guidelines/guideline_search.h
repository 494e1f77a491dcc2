// The scale of a nuclide's inventory at which a measure of whole runs equals a target.
// Linear scaling from the deck's own inventory is taken only when a run at the scaled
// inventory confirms it; otherwise (a solubility limit that bites, a clamp) a bracketing
// root search of whole runs.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kem::guidelines {

// One whole run at an inventory scale: the measure, or none when the run did not
// complete (then `failure` says why).
struct Evaluation {
  std::optional<double> measure;
  std::string failure;
};
using Evaluate = std::function<Evaluation(double scale)>;

enum class SearchStatus {
  found,        // the measure at `scale` equals the target to the tolerance
  no_response,  // the measure is 0 (or less) at the deck's own inventory: no scale reaches it
  not_reached,  // the measure stays below (or above) the target over the scales a deck holds
  failed,       // a run did not complete
};

enum class SearchMethod { linear, search };

struct SearchResult {
  SearchStatus status = SearchStatus::failed;
  SearchMethod method = SearchMethod::linear;
  double scale = 0.0;         // of the deck's own inventory
  double measure = 0.0;       // at `scale`
  double unit_measure = 0.0;  // at the deck's own inventory (scale 1)
  int runs = 0;
  std::string note;  // why not found
};

struct SearchOptions {
  double tolerance = 1e-3;    // relative, on the measure
  bool force_search = false;  // search even where linear scaling would be confirmed
  double smallest_scale = 1e-30;
  double largest_scale = 1e30;
  int most_runs = 80;
};

// The measure is taken to grow with the inventory (as every measure of the model does:
// more activity never lowers an effect).
SearchResult find_scale(const Evaluate& evaluate, double target, const SearchOptions& options);

}  // namespace kem::guidelines
