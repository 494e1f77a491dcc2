// Rank regression of a sweep's outputs on its inputs: standardised rank regression
// coefficients (SRRC) with the fit's R^2, the significance of partial rank correlation
// coefficients (PRCC), and bootstrap confidence intervals of both. All work on ranks
// (ties share their mean rank), so they measure monotonic dependence.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kem::sweep {

struct Interval {
  double low = 0.0;
  double high = 0.0;
};

struct RankRegression {
  std::vector<std::optional<double>> srrc;  // per input
  std::optional<double> r2;                 // of rank(output) on the ranks of all inputs
  std::vector<std::optional<double>> prcc;  // per input, from the inverse correlation matrix
};

// The fit of the ranks of one output on the ranks of all inputs. Undefined (nullopt) for
// fewer samples than inputs + 2, an input or the output without variation, or inputs
// whose ranks are linearly dependent; the PRCC also where the inputs fix the output's
// ranks completely.
RankRegression rank_regression(const std::vector<std::vector<double>>& input_ranks,
                               const std::vector<double>& output_ranks);

// Degrees of freedom of the t-test of a PRCC over n samples and k inputs: n - 2 - (k - 1),
// the k - 1 other inputs being held in account.
double prcc_degrees_of_freedom(int n, int k);

struct RankIntervals {
  std::vector<std::optional<Interval>> prcc;  // per input
  std::vector<std::optional<Interval>> srrc;
};

// Percentile bootstrap intervals at `level` (0.95: the 2.5th and 97.5th percentiles of the
// replicates): `replicates` resamples of the n samples with replacement, the ranks formed
// again in each. Replicate b draws its n picks from the sweep's generator seeded with
// bootstrap_replicate_seed(seed, b), so the replicates may share threads and give the
// same intervals in every run. An input's
// interval is left out when fewer than nine in ten replicates define its coefficient.
// inputs[j] and outputs[o] hold raw values over the same samples; the result is per output.
std::uint64_t bootstrap_replicate_seed(std::uint64_t seed, int replicate);
std::vector<RankIntervals> bootstrap_rank_intervals(const std::vector<std::vector<double>>& inputs,
                                                    const std::vector<std::vector<double>>& outputs,
                                                    int replicates, double level,
                                                    std::uint64_t seed);

}  // namespace kem::sweep
