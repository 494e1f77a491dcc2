// Rank correlations between sampled inputs by the method of Iman and Conover: each input's
// column of Latin hypercube points is only rearranged (a permutation of its samples), so
// every input keeps its values and its strata, while the ranks of the columns take on the
// target rank-correlation matrix as nearly as n samples allow. The scores' own chance
// correlations are removed on the way, so inputs with a target of zero come out less
// correlated than the independent shuffles left them.
#pragma once

#include <vector>

#include "sweep/latin_hypercube.h"
#include "sweep/random.h"
#include "sweep/small_matrix.h"

namespace kem::sweep {

// Rearranges the samples of each input of `points` towards the rank correlation `target`
// (inputs x inputs, unit diagonal, positive definite). The scores are the van der Waerden
// scores Phi^-1(i / (n + 1)), shuffled per input in input order from `rng`; the linear
// correlation imposed on them is the one whose rank correlation is the target.
void iman_conover(LatinHypercube& points, const Matrix& target, Xoshiro256& rng);

// Spearman's rank correlation matrix of the columns (ties share their mean rank).
Matrix rank_correlation(const std::vector<std::vector<double>>& columns);

}  // namespace kem::sweep
