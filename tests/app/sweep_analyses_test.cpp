// The sweep's analyses against functions whose indices are known: variance-based indices
// of the Ishigami function, the Morris ranking of Sobol's g-function, rank regression and
// partial rank correlations of a linear model, Iman-Conover correlations, the t-test of a
// correlation and the order-statistic intervals of percentiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "sweep/convergence.h"
#include "sweep/iman_conover.h"
#include "sweep/latin_hypercube.h"
#include "sweep/morris.h"
#include "sweep/percentile_interval.h"
#include "sweep/rank_regression.h"
#include "sweep/sobol.h"
#include "sweep/statistics.h"
#include "sweep/student_t.h"

namespace kem::sweep {
namespace {

double ishigami(double u1, double u2, double u3) {
  const double pi = std::numbers::pi;
  const double x1 = -pi + 2.0 * pi * u1;
  const double x2 = -pi + 2.0 * pi * u2;
  const double x3 = -pi + 2.0 * pi * u3;
  return std::sin(x1) + 7.0 * std::sin(x2) * std::sin(x2) + 0.1 * std::pow(x3, 4.0) * std::sin(x1);
}

TEST(SweepAnalyses, SobolIndicesOfTheIshigamiFunction) {
  // a = 7, b = 0.1: the indices known in closed form.
  const double first[] = {0.3139, 0.4424, 0.0};
  const double total[] = {0.5576, 0.4424, 0.2437};
  const int n = 4096;
  const LatinHypercube d = sobol_design(n, 3, 20261225);
  ASSERT_EQ(d.samples, n * 5);
  std::vector<double> f;
  for (int r = 0; r < d.samples; ++r)
    f.push_back(ishigami(d.point(r, 0), d.point(r, 1), d.point(r, 2)));
  const SobolIndices s = sobol_indices(f, 3, 1000, 0.95, 77);
  EXPECT_EQ(s.base_samples, n);
  for (std::size_t j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    ASSERT_TRUE(s.first[j] && s.total[j] && s.first_interval[j] && s.total_interval[j]);
    EXPECT_NEAR(*s.first[j], first[j], 0.05);
    EXPECT_NEAR(*s.total[j], total[j], 0.05);
    EXPECT_LE(s.first_interval[j]->low, first[j]);
    EXPECT_GE(s.first_interval[j]->high, first[j]);
    EXPECT_LE(s.total_interval[j]->low, total[j]);
    EXPECT_GE(s.total_interval[j]->high, total[j]);
    // The interval is about the size sampling error gives 4096 base samples, no wider.
    EXPECT_LT(s.first_interval[j]->high - s.first_interval[j]->low, 0.15);
  }
  // The same runs and seed give the same intervals; the first base samples alone, others.
  const SobolIndices again = sobol_indices(f, 3, 1000, 0.95, 77);
  EXPECT_EQ(again.first_interval[0]->low, s.first_interval[0]->low);
  const SobolIndices few = sobol_indices(f, 3, 0, 0.95, 77, 100);
  EXPECT_EQ(few.base_samples, 100);
  EXPECT_FALSE(few.first_interval[0]);
  EXPECT_NE(*few.first[0], *s.first[0]);
}

TEST(SweepAnalyses, SobolDesignBlocksShareTheirColumnsAsTheEstimatorsNeed) {
  const int k = 3;
  const LatinHypercube d = sobol_design(5, k, 9);
  for (int i = 0; i < 5; ++i) {
    const int a = i * (k + 2), b = a + 1;
    for (int j = 0; j < k; ++j) {
      SCOPED_TRACE(i * 10 + j);
      EXPECT_NE(d.point(a, j), d.point(b, j));
      for (int m = 0; m < k; ++m)  // AB^m: A but column m from B
        EXPECT_EQ(d.point(a + 2 + m, j), j == m ? d.point(b, j) : d.point(a, j));
    }
  }
}

TEST(SweepAnalyses, NonFiniteRunsLeaveTheirBaseSampleOut) {
  const LatinHypercube d = sobol_design(200, 3, 5);
  std::vector<double> f;
  for (int r = 0; r < d.samples; ++r)
    f.push_back(ishigami(d.point(r, 0), d.point(r, 1), d.point(r, 2)));
  f[7] = std::nan("");  // base sample 1 (runs 5..9)
  f[13] = HUGE_VAL;     // base sample 2
  const SobolIndices s = sobol_indices(f, 3, 0, 0.95, 1);
  EXPECT_EQ(s.base_samples, 198);
  ASSERT_TRUE(s.first[0]);
  EXPECT_TRUE(std::isfinite(*s.first[0]));
  EXPECT_TRUE(std::isfinite(*s.total[2]));
}

// Sobol's g-function: the smaller a_j, the more x_j matters.
double g_function(const std::vector<double>& x) {
  const double a[] = {0.0, 1.0, 4.5, 9.0, 99.0, 99.0};
  double g = 1.0;
  for (std::size_t j = 0; j < x.size(); ++j)
    g *= (std::fabs(4.0 * x[j] - 2.0) + a[j]) / (1.0 + a[j]);
  return g;
}

TEST(SweepAnalyses, MorrisRanksTheInputsOfTheGFunction) {
  const int k = 6;
  const MorrisDesign d = morris_design(60, k, 4, 314);
  ASSERT_EQ(d.points.samples, 60 * 7);
  std::vector<double> f;
  for (int r = 0; r < d.points.samples; ++r) {
    std::vector<double> x;
    for (int j = 0; j < k; ++j) x.push_back(d.points.point(r, j));
    f.push_back(g_function(x));
  }
  const std::vector<MorrisEffects> m = morris_effects(d, f);
  for (int j = 0; j < k; ++j) {
    SCOPED_TRACE(j);
    ASSERT_TRUE(m[static_cast<std::size_t>(j)].mu_star && m[static_cast<std::size_t>(j)].sigma);
    EXPECT_EQ(m[static_cast<std::size_t>(j)].effects, 60);
  }
  for (int j = 0; j + 1 < 4; ++j) {
    SCOPED_TRACE(j);
    EXPECT_GT(*m[static_cast<std::size_t>(j)].mu_star, *m[static_cast<std::size_t>(j + 1)].mu_star);
  }
  EXPECT_GT(*m[3].mu_star, *m[4].mu_star);
  EXPECT_GT(*m[3].mu_star, *m[5].mu_star);
  // The g-function's effects change sign with the position: mu* >> |mu| for x1.
  EXPECT_GT(*m[0].mu_star, 3.0 * std::fabs(*m[0].mu));
}

TEST(SweepAnalyses, MorrisTrajectoriesMoveOneInputAtATimeByDelta) {
  const int k = 4, levels = 6;
  const MorrisDesign d = morris_design(10, k, levels, 2);
  EXPECT_DOUBLE_EQ(d.delta, 6.0 / 10.0);
  for (int t = 0; t < 10; ++t) {
    std::vector<int> moved;
    for (int s = 0; s < k; ++s) {
      SCOPED_TRACE(t * 10 + s);
      const int before = t * (k + 1) + s;
      const MorrisStep& step = d.steps[static_cast<std::size_t>(t)][static_cast<std::size_t>(s)];
      moved.push_back(step.input);
      for (int j = 0; j < k; ++j) {
        const int l0 = d.points.stratum_of(before, j), l1 = d.points.stratum_of(before + 1, j);
        EXPECT_GE(l0, 0);
        EXPECT_LT(l0, levels);
        if (j == step.input)
          EXPECT_EQ(l1 - l0, step.sign * levels / 2);
        else
          EXPECT_EQ(l1, l0);
      }
      EXPECT_DOUBLE_EQ(d.points.point(before, 0), (d.points.stratum_of(before, 0) + 0.5) / levels);
    }
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, (std::vector<int>{0, 1, 2, 3}));
  }
}

std::vector<std::vector<double>> lhs_columns(int n, int k, std::uint64_t seed) {
  const LatinHypercube lhs = latin_hypercube(n, k, seed);
  std::vector<std::vector<double>> x(static_cast<std::size_t>(k));
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(j)].push_back(lhs.point(i, j));
  return x;
}

TEST(SweepAnalyses, RankRegressionOfALinearModelGivesItsStandardisedCoefficients) {
  // y = 3 x0 + 2 x1 - x2 + 0 x3 + e, all uniform on (0, 1), e = x4 not among the inputs.
  // Fitted on the values themselves, the regression gives the standardised coefficients
  // b_j / sqrt(15) with R^2 = 14/15, and the partial correlations b_j / sqrt(b_j^2 + 1).
  const int n = 4000;
  auto x = lhs_columns(n, 5, 11);
  std::vector<double> y;
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
    y.push_back(3.0 * x[0][i] + 2.0 * x[1][i] - x[2][i] + x[4][i]);
  x.pop_back();
  const RankRegression linear = rank_regression(x, y);
  const double b[] = {3.0, 2.0, -1.0, 0.0};
  for (std::size_t j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    ASSERT_TRUE(linear.srrc[j] && linear.prcc[j]);
    EXPECT_NEAR(*linear.srrc[j], b[j] / std::sqrt(15.0), 0.02);
    EXPECT_NEAR(*linear.prcc[j], b[j] / std::sqrt(b[j] * b[j] + 1.0), 0.02);
  }
  ASSERT_TRUE(linear.r2);
  EXPECT_NEAR(*linear.r2, 14.0 / 15.0, 0.01);

  // On ranks the order of the inputs and the signs stay; x3 stays at nothing.
  std::vector<std::vector<double>> xr;
  for (const auto& c : x) xr.push_back(ranks(c));
  const RankRegression r = rank_regression(xr, ranks(y));
  EXPECT_GT(*r.srrc[0], *r.srrc[1]);
  EXPECT_GT(*r.srrc[1], 0.0);
  EXPECT_LT(*r.srrc[2], 0.0);
  EXPECT_NEAR(*r.srrc[3], 0.0, 0.03);
  EXPECT_GT(*r.r2, 0.9);
  // The matrix form of the PRCC agrees with the residual form.
  const auto prcc = partial_rank_correlations(x, {y});
  for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(*prcc[0][j], *r.prcc[j], 1e-9);
  // Significance: 4000 - 2 - 3 degrees of freedom for 4 inputs.
  EXPECT_EQ(prcc_degrees_of_freedom(n, 4), 3995.0);
  EXPECT_LT(correlation_p_value(*r.prcc[2], prcc_degrees_of_freedom(n, 4)), 1e-100);
  EXPECT_GT(correlation_p_value(*r.prcc[3], prcc_degrees_of_freedom(n, 4)), 0.01);

  const auto intervals = bootstrap_rank_intervals(x, {y}, 200, 0.95, 3);
  for (std::size_t j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    ASSERT_TRUE(intervals[0].prcc[j] && intervals[0].srrc[j]);
    EXPECT_LE(intervals[0].prcc[j]->low, *r.prcc[j]);
    EXPECT_GE(intervals[0].prcc[j]->high, *r.prcc[j]);
    EXPECT_LE(intervals[0].srrc[j]->low, *r.srrc[j]);
    EXPECT_GE(intervals[0].srrc[j]->high, *r.srrc[j]);
    // About four standard errors of a correlation of 4000 samples wide, no more.
    EXPECT_LT(intervals[0].prcc[j]->high - intervals[0].prcc[j]->low, 0.08);
  }
  EXPECT_LT(intervals[0].prcc[3]->low, 0.0);
  EXPECT_GT(intervals[0].prcc[3]->high, 0.0);
}

TEST(SweepAnalyses, BootstrapIntervalsAreThoseOfResamplesRankedAfresh) {
  // Values with ties, so that the shared ranks of repeated draws count.
  const int n = 40;
  auto x = lhs_columns(n, 3, 8);
  for (auto& c : x)
    for (double& v : c) v = std::round(v * 8.0);
  std::vector<double> y;
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
    y.push_back(std::round(3.0 * x[0][i] - x[1][i] + 4.0 * x[2][i] * x[2][i] / 8.0));
  const int replicates = 60;
  const auto fast = bootstrap_rank_intervals(x, {y}, replicates, 0.9, 5);
  // The same draws, each resample built and ranked one pick at a time.
  std::vector<std::vector<double>> prcc(3), srrc(3);
  for (int b = 0; b < replicates; ++b) {
    Xoshiro256 rng(bootstrap_replicate_seed(5, b));
    std::vector<std::size_t> pick(static_cast<std::size_t>(n));
    for (auto& p : pick) p = static_cast<std::size_t>(rng.below(static_cast<std::uint64_t>(n)));
    std::vector<std::vector<double>> xr(3);
    std::vector<double> yr;
    for (std::size_t j = 0; j < 3; ++j) {
      std::vector<double> c;
      for (std::size_t p : pick) c.push_back(x[j][p]);
      xr[j] = ranks(c);
    }
    for (std::size_t p : pick) yr.push_back(y[p]);
    const RankRegression r = rank_regression(xr, ranks(yr));
    for (std::size_t j = 0; j < 3; ++j) {
      if (r.prcc[j]) prcc[j].push_back(*r.prcc[j]);
      if (r.srrc[j]) srrc[j].push_back(*r.srrc[j]);
    }
  }
  for (std::size_t j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    ASSERT_TRUE(fast[0].prcc[j] && fast[0].srrc[j]);
    EXPECT_NEAR(fast[0].prcc[j]->low, percentile(prcc[j], 0.05), 1e-9);
    EXPECT_NEAR(fast[0].prcc[j]->high, percentile(prcc[j], 0.95), 1e-9);
    EXPECT_NEAR(fast[0].srrc[j]->low, percentile(srrc[j], 0.05), 1e-9);
    EXPECT_NEAR(fast[0].srrc[j]->high, percentile(srrc[j], 0.95), 1e-9);
  }
}

TEST(SweepAnalyses, RankRegressionWithoutMeaningIsUndefined) {
  const auto x = lhs_columns(30, 2, 4);
  std::vector<std::vector<double>> xr = {ranks(x[0]), ranks(x[1])};
  const RankRegression constant = rank_regression(xr, std::vector<double>(30, 2.0));
  EXPECT_FALSE(constant.r2);
  EXPECT_FALSE(constant.srrc[0]);
  const RankRegression few = rank_regression({xr[0]}, {1.0, 2.0});
  EXPECT_FALSE(few.srrc[0]);
}

TEST(SweepAnalyses, TwoSidedTailsOfStudentsT) {
  struct Row {
    int line;
    double t, df, p;
  };
  // Critical values of the t tables.
  const Row rows[] = {
      {__LINE__, 12.706, 1.0, 0.05},  {__LINE__, 2.228, 10.0, 0.05}, {__LINE__, 2.042, 30.0, 0.05},
      {__LINE__, 2.750, 30.0, 0.01},  {__LINE__, 1.960, 1e7, 0.05},  {__LINE__, 0.0, 5.0, 1.0},
      {__LINE__, -3.169, 10.0, 0.01}, {__LINE__, 6.869, 5.0, 0.001},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_NEAR(student_t_two_sided(r.t, r.df), r.p, r.p * 2e-3 + 1e-12);
  }
  // r = 0.5 over 12 samples, one input: t = 0.5 sqrt(10 / 0.75) = 1.8257.
  EXPECT_NEAR(correlation_p_value(0.5, 10.0),
              student_t_two_sided(0.5 * std::sqrt(10.0 / 0.75), 10.0), 1e-12);
  EXPECT_TRUE(std::isnan(correlation_p_value(0.5, 0.0)));
}

TEST(SweepAnalyses, OrderStatisticIntervalsOfPercentiles) {
  struct Row {
    int line;
    int n;
    double p;
    int lower, upper;  // 1-based; 0: no interval
  };
  // The distribution-free intervals (95 %): the medians' of the tables, the others from
  // binomial sums worked out apart from this code.
  const Row rows[] = {
      {__LINE__, 20, 0.5, 6, 15},
      {__LINE__, 100, 0.5, 40, 61},
      {__LINE__, 10, 0.5, 2, 9},
      {__LINE__, 5, 0.5, 0, 0},
      {__LINE__, 59, 0.95, 0, 0},
      {__LINE__, 100, 0.95, 90, 100},
      {__LINE__, 100, 0.05, 1, 11},
      {__LINE__, 200, 0.95, 184, 197},
      {__LINE__, 1000, 0.95, 936, 964},
      // The fewest values with an interval of the 95th percentile and of the median.
      {__LINE__, 71, 0.95, 0, 0},
      {__LINE__, 72, 0.95, 64, 72},
      {__LINE__, 6, 0.5, 1, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const auto i = percentile_order_interval(r.n, r.p, 0.95);
    if (r.lower == 0) {
      EXPECT_FALSE(i);
      continue;
    }
    ASSERT_TRUE(i);
    EXPECT_EQ(i->lower, r.lower);
    EXPECT_EQ(i->upper, r.upper);
    EXPECT_GE(i->coverage, 0.95);
  }
  // Over many draws of 100 uniform values, the median's interval holds 0.5 about as often
  // as its coverage says.
  const auto order = *percentile_order_interval(100, 0.5, 0.95);
  int held = 0;
  const int trials = 2000;
  for (int t = 0; t < trials; ++t) {
    auto v = lhs_columns(100, 1, static_cast<std::uint64_t>(1000 + t))[0];
    // A Latin hypercube is not a random sample: draw from a plain uniform stream instead.
    Xoshiro256 rng(static_cast<std::uint64_t>(t));
    for (double& x : v) x = rng.uniform_open();
    std::sort(v.begin(), v.end());
    const auto iv = percentile_interval(v, 0.5, 0.95);
    if (iv->low <= 0.5 && 0.5 <= iv->high) ++held;
  }
  EXPECT_NEAR(static_cast<double>(held) / trials, order.coverage, 0.015);
}

TEST(SweepAnalyses, ConvergenceDoublesFromFiftyRunsUpToAllOfThem) {
  struct Row {
    int line;
    int total;
    std::vector<int> points;
  };
  const Row rows[] = {
      {__LINE__, 1000, {50, 100, 200, 400, 800, 1000}},
      {__LINE__, 100, {50, 100}},
      {__LINE__, 50, {50}},
      {__LINE__, 30, {30}},
      {__LINE__, 101, {50, 100, 101}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(convergence_points(r.total), r.points);
  }
  // 120 runs; runs 10-19 gave no value. The first 50 runs hold 40 values (1..50 less
  // 11..20), the first 100 runs 90, all 120 runs 110.
  std::vector<int> runs;
  std::vector<double> values;
  for (int i = 0; i < 120; ++i)
    if (i < 10 || i >= 20) {
      runs.push_back(i);
      values.push_back(static_cast<double>(i + 1));
    }
  const auto c = convergence_rows(runs, values, 120, 0.95);
  ASSERT_EQ(c.size(), 12u);  // mean, p05, p50, p95 at 50, 100 and 120 runs
  EXPECT_EQ(c[0].statistic, "mean");
  EXPECT_EQ(c[0].runs, 50);
  EXPECT_EQ(c[0].values, 40);
  EXPECT_DOUBLE_EQ(c[0].estimate, (50.0 * 51.0 / 2.0 - 155.0) / 40.0);
  EXPECT_EQ(c[4].values, 90);
  EXPECT_EQ(c[8].runs, 120);
  EXPECT_EQ(c[8].values, 110);
  EXPECT_EQ(c[10].statistic, "p50");
  ASSERT_TRUE(c[10].interval);
  EXPECT_LT(c[10].interval->low, c[10].estimate);
  EXPECT_GT(c[10].interval->high, c[10].estimate);
  EXPECT_FALSE(c[3].interval);  // 40 values are too few for the 95th percentile's
}

TEST(SweepAnalyses, ImanConoverInducesTheTargetAndKeepsTheStrata) {
  const int n = 1000, k = 4;
  LatinHypercube points = latin_hypercube(n, k, 42);
  const LatinHypercube before = points;
  Matrix target = Matrix::identity(k);
  target(0, 1) = target(1, 0) = 0.7;
  target(2, 3) = target(3, 2) = -0.4;
  Xoshiro256 rng(99);
  iman_conover(points, target, rng);
  std::vector<std::vector<double>> columns(k), old(k);
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < n; ++i) {
      columns[static_cast<std::size_t>(j)].push_back(points.point(i, j));
      old[static_cast<std::size_t>(j)].push_back(before.point(i, j));
    }
  for (int j = 0; j < k; ++j) {
    SCOPED_TRACE(j);
    // A permutation of the column: the same values in the same strata.
    auto a = columns[static_cast<std::size_t>(j)], b = old[static_cast<std::size_t>(j)];
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(points.stratum_of(i, j), static_cast<int>(std::floor(points.point(i, j) * n)));
  }
  const Matrix achieved = rank_correlation(columns);
  const Matrix chance = rank_correlation(old);
  // The sampling error of a rank correlation of 1000 samples is about 1 / sqrt(999) = 0.03;
  // the method comes closer than that.
  for (int i = 0; i < k; ++i)
    for (int j = i + 1; j < k; ++j) {
      SCOPED_TRACE(i * 10 + j);
      EXPECT_NEAR(achieved(static_cast<std::size_t>(i), static_cast<std::size_t>(j)),
                  target(static_cast<std::size_t>(i), static_cast<std::size_t>(j)), 0.03);
    }
  // Pairs of target 0 end nearer 0 than the independent shuffles left them.
  double left = 0.0, after = 0.0;
  for (auto [i, j] : {std::pair{0, 2}, {0, 3}, {1, 2}, {1, 3}}) {
    left += std::fabs(chance(static_cast<std::size_t>(i), static_cast<std::size_t>(j)));
    after += std::fabs(achieved(static_cast<std::size_t>(i), static_cast<std::size_t>(j)));
  }
  EXPECT_LT(after, left / 2.0);
}

}  // namespace
}  // namespace kem::sweep
