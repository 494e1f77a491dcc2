// The points in (0, 1) at which a sweep runs its inputs, by the sweep file's design: a
// Latin hypercube (rearranged by Iman-Conover when the file gives rank correlations), the
// Saltelli design of the variance-based indices, or the Morris trajectories.
#pragma once

#include "sweep/latin_hypercube.h"
#include "sweep/morris.h"
#include "sweep/sweep_file.h"

namespace kem::sweep {

// runs() points of the file's inputs. A file without [[correlation]] tables and with the
// lhs method gets the plain Latin hypercube of its seed.
LatinHypercube design_points(const SweepFile& file);

// The Morris trajectories of a file of the morris method (the same as its points).
MorrisDesign morris_design_of(const SweepFile& file);

// Whether run i is a draw from the inputs' joint distribution: every run of a Latin
// hypercube or of the Morris grid, and the runs of the two base matrices A and B of the
// variance-based design (not those of the mixed matrices AB_j).
bool represents_distribution(const SweepFile& file, int run);

// Seeds of the analyses' own streams, derived from the sweep's seed: the bootstrap of
// the rank statistics and that of the variance-based indices.
std::uint64_t rank_bootstrap_seed(const SweepFile& file);
std::uint64_t sobol_bootstrap_seed(const SweepFile& file);

}  // namespace kem::sweep
