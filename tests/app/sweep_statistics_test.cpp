// The sweep's statistics: percentiles, ranks with ties, and partial rank correlations
// of constructed cases where one input drives the output and another does not.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sweep/latin_hypercube.h"
#include "sweep/statistics.h"

namespace kem::sweep {
namespace {

TEST(SweepStatistics, PercentilesInterpolateBetweenOrderStatistics) {
  struct Row {
    int line;
    std::vector<double> values;
    double p;
    double expected;
  };
  const Row rows[] = {
      {__LINE__, {4.0, 1.0, 3.0, 2.0}, 0.5, 2.5},
      {__LINE__, {4.0, 1.0, 3.0, 2.0}, 0.05, 1.15},
      {__LINE__, {4.0, 1.0, 3.0, 2.0}, 0.95, 3.85},
      {__LINE__, {4.0, 1.0, 3.0, 2.0}, 0.0, 1.0},
      {__LINE__, {4.0, 1.0, 3.0, 2.0}, 1.0, 4.0},
      {__LINE__, {7.0}, 0.95, 7.0},
      {__LINE__, {0.0, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 90.0, 100.0}, 0.05, 5.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_NEAR(percentile(r.values, r.p), r.expected, 1e-12);
  }
  EXPECT_TRUE(std::isnan(percentile(std::vector<double>{}, 0.5)));
  EXPECT_DOUBLE_EQ(mean(std::vector<double>{1.0, 2.0, 6.0}), 3.0);
}

TEST(SweepStatistics, TiedValuesShareTheirMeanRank) {
  EXPECT_EQ(ranks(std::vector<double>{3.0, 1.0, 3.0, 2.0}),
            (std::vector<double>{3.5, 1.0, 3.5, 2.0}));
  EXPECT_EQ(ranks(std::vector<double>{5.0, 5.0, 5.0}), (std::vector<double>{2.0, 2.0, 2.0}));
}

// Three inputs on a Latin hypercube of 300 samples.
std::vector<std::vector<double>> lhs_inputs(int n, int k) {
  const LatinHypercube lhs = latin_hypercube(n, k, 2718);
  std::vector<std::vector<double>> x(static_cast<std::size_t>(k));
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(j)].push_back(lhs.point(i, j));
  return x;
}

TEST(SweepStatistics, TheInputThatDrivesTheOutputStandsOut) {
  const int n = 300;
  const auto x = lhs_inputs(n, 3);
  std::vector<double> rising, falling, cubic;
  for (int i = 0; i < n; ++i) {
    const auto s = static_cast<std::size_t>(i);
    // x0 drives the output, x2 adds a little, x1 plays no part.
    rising.push_back(std::exp(4.0 * x[0][s]) + 2.0 * x[2][s]);
    falling.push_back(-x[0][s] - 0.1 * x[2][s]);
    cubic.push_back(std::pow(x[0][s] + 0.1 * x[2][s], 3.0));
  }
  const auto prcc = partial_rank_correlations(x, {rising, falling, cubic});
  ASSERT_EQ(prcc.size(), 3u);
  for (std::size_t o = 0; o < 3; ++o) {
    SCOPED_TRACE(o);
    ASSERT_TRUE(prcc[o][0] && prcc[o][1] && prcc[o][2]);
    const double sign = o == 1 ? -1.0 : 1.0;
    EXPECT_GT(sign * *prcc[o][0], 0.95);
    EXPECT_LT(std::fabs(*prcc[o][1]), 0.15);
    EXPECT_GT(sign * *prcc[o][2], 0.3);
  }
}

TEST(SweepStatistics, CoefficientsWithoutMeaningAreLeftUndefined) {
  const int n = 50;
  const auto x = lhs_inputs(n, 2);
  std::vector<double> constant(n, 4.0);
  std::vector<double> only_x0 = x[0];  // fully determined by x0
  const auto prcc = partial_rank_correlations(x, {constant, only_x0});
  EXPECT_FALSE(prcc[0][0]);
  EXPECT_FALSE(prcc[0][1]);
  ASSERT_TRUE(prcc[1][0]);
  EXPECT_NEAR(*prcc[1][0], 1.0, 1e-12);
  // Given x0, nothing of the output is left for x1 to explain.
  EXPECT_FALSE(prcc[1][1]);
  // Fewer samples than inputs + 2.
  const auto few = lhs_inputs(3, 2);
  const auto none = partial_rank_correlations(few, {few[0]});
  EXPECT_FALSE(none[0][0]);
  EXPECT_FALSE(none[0][1]);
}

TEST(SweepStatistics, OneInputGivesTheSpearmanCorrelation) {
  // Ranks 1..5 against 2, 1, 4, 3, 5: 1 - 6 * 4 / (5 * 24) = 0.8.
  const std::vector<std::vector<double>> x = {{1.0, 2.0, 3.0, 4.0, 5.0}};
  const auto prcc = partial_rank_correlations(x, {{20.0, 10.0, 40.0, 30.0, 50.0}});
  ASSERT_TRUE(prcc[0][0]);
  EXPECT_NEAR(*prcc[0][0], 0.8, 1e-12);
}

}  // namespace
}  // namespace kem::sweep
