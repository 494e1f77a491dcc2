// Summary statistics and rank sensitivity of a sweep's outputs. Every sum runs in sample
// order, so the same samples give the same figures to the bit in every mode.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace kem::sweep {

double mean(std::span<const double> values);
// The p-quantile (0 <= p <= 1) with linear interpolation between order statistics:
// h = (n - 1) p, x[floor h] + (h - floor h) (x[floor h + 1] - x[floor h]). The values must
// be finite: a NaN leaves the sort without an order (the sweep's summary leaves such
// values out and counts them).
double percentile(std::span<const double> values, double p);
// Ranks 1..n; tied values share the mean of their ranks.
std::vector<double> ranks(std::span<const double> values);

// Partial rank correlation coefficient of the output with each input: the correlation
// of the residuals of rank(input j) and rank(output) after a least-squares fit on the
// ranks of all other inputs. nullopt where it is not defined: fewer samples than
// inputs + 2, an input or output without variation, or one the other inputs determine.
// inputs[j] holds input j's values over the samples, outputs[o] output o's; the result
// is [output][input].
std::vector<std::vector<std::optional<double>>> partial_rank_correlations(
    const std::vector<std::vector<double>>& inputs,
    const std::vector<std::vector<double>>& outputs);

}  // namespace kem::sweep
