#pragma once
// Long-term air concentration at the downwind population per unit release rate
// (Bq/m^3 per Bq/s): a sector-averaged Gaussian plume with six schemes for the vertical
// spread, a mixing lid, settling and source depletion by dry deposition.
#include <vector>

#include "deck/deck_problem.h"
#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "records/output_unit.h"
#include "transport/transport_state.h"

namespace kem {

inline constexpr int kDistanceGridSize = 50;
// Downwind distances (m) of the depletion integral; 1-based, increasing.
extern const Array1<float, kDistanceGridSize> kDistanceGrid;

struct VerticalSpread {
  float sigma_z = 0.0f;  //!< m
  int grid_below = 1;    //!< grid distances below x (at least 1)
};

// sigma_z at downwind distance x (m) for the scheme `scheme` (dispersion option; 1 and
// below: scheme 1), the stability class 1..6, roughness z0 (m), lid height (m) and plume
// height h (m). A class outside 1..6 or a scheme above 6 has no table entry: sigma_z is
// then NaN, so the factor built on it is not finite.
VerticalSpread vertical_spread(float x, int scheme, int stability, float z0, float lid, float h);

enum class ReleaseType { particulate = 1, gaseous = 2 };

// The fraction of a particulate release at plume height h still airborne at x.
float source_depletion_factor(float h, float x, float lid, const DeckValues& deck);

// What the dispersion settings of a deck give besides the factors: the combinations of
// the tables' scheme and stability class that are not meant to be used (a run writes
// their line and goes on), and the settings for which a factor has no defined value (a
// run writes its error line and stops). Each at the deck's dispersion settings.
struct DispersionProblems {
  std::vector<DeckProblem> warnings;
  std::vector<DeckProblem> problems;
};

// The exposure factor (s/m^3) at x for a release of the given type. Writes the
// invalid-combination lines; a zero mixing_height counts as a lid at 12000 m. A
// factor without a defined value writes the error line and raises FatalStop. Each line
// is also added to `kept` when given.
float atmospheric_exposure_factor(float x, ReleaseType type, const DeckValues& deck,
                                  records::OutputUnit& report, DispersionProblems* kept = nullptr);

// The run's step: dispersion_distance, then the particulate factor (unless the deck
// gives a positive one) and, with a radon group, the gaseous factor.
void derive_dispersion_factors(const DeckValues& deck, const SlotTable& slots,
                               TransportState& transport, records::OutputUnit& report,
                               DispersionProblems* kept = nullptr);

}  // namespace kem
