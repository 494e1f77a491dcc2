// The sweep's sampling: its generator pinned to reference values, the normal quantile
// against high-precision values, Latin hypercube strata, and each distribution's
// marginal checked against its definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <set>
#include <vector>

#include "sweep/distribution.h"
#include "sweep/latin_hypercube.h"
#include "sweep/normal.h"
#include "sweep/random.h"

namespace kem::sweep {
namespace {

// Values of an independent implementation of splitmix64 and xoshiro256**: the sweep's
// samples depend on nothing but these bits, so they are the same on every machine.
TEST(SweepRandom, GeneratorGivesTheReferenceStream) {
  SplitMix64 mix(0);
  EXPECT_EQ(mix.next(), 0xe220a8397b1dcdafULL);
  Xoshiro256 rng(20261222);
  EXPECT_EQ(rng.next(), 0x2464f2789882c9e0ULL);
  EXPECT_EQ(rng.next(), 0x510fb6a95131e14fULL);
  EXPECT_EQ(rng.next(), 0xaf3942acb25a6b81ULL);
  Xoshiro256 jumped(20261222);
  jumped.jump();
  EXPECT_EQ(jumped.next(), 0x73b87749948794f3ULL);
  EXPECT_EQ(jumped.next(), 0x1ba8a2f2d9b00840ULL);
}

TEST(SweepRandom, UniformStaysInsideTheOpenIntervalAndBelowIsUnbiased) {
  Xoshiro256 rng(7);
  std::vector<int> counts(6, 0);
  for (int i = 0; i < 60000; ++i) {
    const double u = rng.uniform_open();
    ASSERT_GT(u, 0.0);
    ASSERT_LT(u, 1.0);
    ++counts[static_cast<std::size_t>(rng.below(6))];
  }
  // 10000 expected per face; 5 standard deviations is about 456.
  for (int c : counts) EXPECT_NEAR(c, 10000, 456);
}

TEST(SweepNormal, QuantileMatchesHighPrecisionValues) {
  struct Row {
    int line;
    double p;
    double z;  // 50-digit computation at the double nearest p, rounded
  };
  const Row rows[] = {
      {__LINE__, 1e-300, -37.047096299361199237},
      {__LINE__, 1e-100, -21.273453560965324295},
      {__LINE__, 1e-20, -9.2623400897984075796},
      {__LINE__, 1e-10, -6.3613409024040561991},
      {__LINE__, 0.001, -3.0902323061678135354},
      {__LINE__, 0.025, -1.9599639845400542118},
      {__LINE__, 0.075, -1.4395314709384559349},
      {__LINE__, 0.3, -0.52440051270804081597},
      {__LINE__, 0.5, 0.0},
      {__LINE__, 0.8, 0.8416212335729143638},
      {__LINE__, 0.92, 1.4050715603096328248},
      {__LINE__, 0.975, 1.9599639845400538556},
      {__LINE__, 0.999999, 4.7534243088170877657},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_NEAR(normal_quantile(r.p), r.z, 4e-15 * std::max(1.0, std::fabs(r.z)));
  }
}

TEST(SweepNormal, DistributionFunctionInvertsTheQuantile) {
  for (double p = 0.0005; p < 1.0; p += 0.0005) {
    SCOPED_TRACE(p);
    EXPECT_NEAR(normal_cdf(normal_quantile(p)), p, 1e-14);
  }
}

TEST(SweepLatinHypercube, EachStratumHoldsExactlyOneSamplePerInput) {
  const int n = 97;
  const int k = 5;
  const LatinHypercube lhs = latin_hypercube(n, k, 12345);
  for (int j = 0; j < k; ++j) {
    SCOPED_TRACE(j);
    std::vector<int> seen(n, 0);
    for (int i = 0; i < n; ++i) {
      const int s = lhs.stratum_of(i, j);
      ASSERT_GE(s, 0);
      ASSERT_LT(s, n);
      ++seen[static_cast<std::size_t>(s)];
      // The point lies in its stratum [s/n, (s+1)/n).
      EXPECT_GE(lhs.point(i, j), static_cast<double>(s) / n);
      EXPECT_LT(lhs.point(i, j), static_cast<double>(s + 1) / n);
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int c) { return c == 1; }));
  }
}

TEST(SweepLatinHypercube, PointsFollowTheSeedOnlyAndInputsKeepTheirStreams) {
  const LatinHypercube a = latin_hypercube(40, 3, 99);
  const LatinHypercube b = latin_hypercube(40, 3, 99);
  EXPECT_EQ(a.u, b.u);
  EXPECT_NE(a.u, latin_hypercube(40, 3, 100).u);
  // Inputs added after the others leave the earlier inputs' points as they were.
  const LatinHypercube more = latin_hypercube(40, 5, 99);
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(more.point(i, j), a.point(i, j));
  // The inputs are shuffled independently: no two share their order.
  std::set<std::vector<int>> orders;
  for (int j = 0; j < 5; ++j) {
    std::vector<int> order;
    for (int i = 0; i < 40; ++i) order.push_back(more.stratum_of(i, j));
    orders.insert(order);
  }
  EXPECT_EQ(orders.size(), 5u);
}

TEST(SweepLatinHypercube, TwoStrataOfOneSampleEachStayInsideTheirHalves) {
  // The largest position of the upper stratum must not round up to 1.
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    const LatinHypercube lhs = latin_hypercube(2, 1, seed);
    for (int i = 0; i < 2; ++i) {
      EXPECT_GT(lhs.point(i, 0), 0.0);
      EXPECT_LT(lhs.point(i, 0), 1.0);
    }
  }
}

Distribution make(DistributionKind kind, double a, double b, double c = 0.0) {
  Distribution d;
  d.kind = kind;
  d.a = a;
  d.b = b;
  d.c = c;
  return d;
}

// Kolmogorov-Smirnov distance of the samples to a distribution function.
double ks_distance(std::vector<double> x, const Distribution& d) {
  std::sort(x.begin(), x.end());
  const double n = static_cast<double>(x.size());
  double worst = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double f = d.truncated_cdf(x[i]);
    worst = std::max({worst, f - static_cast<double>(i) / n, static_cast<double>(i + 1) / n - f});
  }
  return worst;
}

TEST(SweepDistributions, MarginalsMatchTheirDefinitions) {
  using K = DistributionKind;
  Distribution truncated_normal = make(K::normal, 10.0, 4.0);
  truncated_normal.lower = 8.0;
  truncated_normal.upper = 20.0;
  Distribution truncated_log_normal = make(K::log_normal, 0.0, 1.0);
  truncated_log_normal.upper = 2.0;
  struct Row {
    int line;
    Distribution d;
    double mean;    // of the distribution
    double median;  // of the distribution
  };
  // Means and medians worked from the definitions (the truncated normal's by the
  // standard formula with phi and Phi at alpha = -0.5 and beta = 2.5).
  const double a = -0.5, b = 2.5;
  const double phi_a = std::exp(-a * a / 2.0) / std::sqrt(2.0 * std::numbers::pi);
  const double phi_b = std::exp(-b * b / 2.0) / std::sqrt(2.0 * std::numbers::pi);
  const double z = normal_cdf(b) - normal_cdf(a);
  const double tn_mean = 10.0 + 4.0 * (phi_a - phi_b) / z;
  const double tn_median = 10.0 + 4.0 * normal_quantile(normal_cdf(a) + z / 2.0);
  const double tl_median = std::exp(normal_quantile(normal_cdf(std::log(2.0)) / 2.0));
  const double tl_mean =
      std::exp(0.5) * normal_cdf(std::log(2.0) - 1.0) / normal_cdf(std::log(2.0));
  const Row rows[] = {
      {__LINE__, make(K::uniform, -2.0, 6.0), 2.0, 2.0},
      {__LINE__, make(K::log_uniform, 1.0, 100.0), 99.0 / std::log(100.0), 10.0},
      {__LINE__, make(K::normal, 5.0, 2.0), 5.0, 5.0},
      {__LINE__, make(K::log_normal, 1.0, 0.5), std::exp(1.0 + 0.125), std::exp(1.0)},
      {__LINE__, make(K::triangular, 0.0, 10.0, 2.0), 4.0, 10.0 - std::sqrt(40.0)},
      {__LINE__, truncated_normal, tn_mean, tn_median},
      {__LINE__, truncated_log_normal, tl_mean, tl_median},
  };
  const int n = 2000;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    ASSERT_FALSE(distribution_problem(r.d).has_value());
    const LatinHypercube lhs = latin_hypercube(n, 1, 314159);
    std::vector<double> x;
    for (int i = 0; i < n; ++i) x.push_back(r.d.sample(lhs.point(i, 0)));
    // One point per stratum: the empirical distribution stays within 1/n of the
    // distribution function everywhere (plus rounding).
    EXPECT_LE(ks_distance(x, r.d), 1.0 / n + 1e-9);
    for (double v : x) {
      EXPECT_GE(v, r.d.support_low());
      EXPECT_LE(v, r.d.support_high());
    }
    double sum = 0.0;
    for (double v : x) sum += v;
    EXPECT_NEAR(sum / n, r.mean, 0.01 * std::fabs(r.mean) + 1e-3);
    std::sort(x.begin(), x.end());
    EXPECT_NEAR((x[n / 2 - 1] + x[n / 2]) / 2.0, r.median, 0.01 * std::fabs(r.median) + 1e-2);
  }
}

TEST(SweepDistributions, ImpossibleParametersAreNamed) {
  using K = DistributionKind;
  Distribution bad_bounds = make(K::normal, 0.0, 1.0);
  bad_bounds.lower = 2.0;
  bad_bounds.upper = 1.0;
  Distribution empty_tail = make(K::normal, 0.0, 1.0);
  empty_tail.lower = 50.0;
  Distribution outside = make(K::uniform, 0.0, 1.0);
  outside.lower = 3.0;
  Distribution upper_only = make(K::log_normal, 0.0, 1.0);
  upper_only.upper = -1.0;
  struct Row {
    int line;
    Distribution d;
    std::string key;  // "" when the distribution is sound
    std::string text;
  };
  const Row rows[] = {
      {__LINE__, make(K::normal, 0.0, -1.0), "sd", "sd must be positive"},
      {__LINE__, make(K::normal, 0.0, 0.0), "sd", "sd must be positive"},
      {__LINE__, make(K::log_normal, 0.0, -0.5), "log_sd", "log_sd must be positive"},
      {__LINE__, make(K::uniform, 3.0, 3.0), "min", "min must be below max"},
      {__LINE__, make(K::log_uniform, 0.0, 3.0), "min", "min must be positive"},
      {__LINE__, make(K::log_uniform, 5.0, 3.0), "min", "min must be below max"},
      {__LINE__, make(K::triangular, 0.0, 1.0, 2.0), "mode", "mode must lie between min and max"},
      {__LINE__, make(K::uniform, 0.0, std::numeric_limits<double>::infinity()), "max",
       "must be a finite number"},
      {__LINE__, make(K::normal, std::nan(""), 1.0), "mean", "must be a finite number"},
      {__LINE__, bad_bounds, "lower", "lower must be below upper"},
      {__LINE__, empty_tail, "lower", "the bounds keep no probability of the distribution"},
      {__LINE__, outside, "lower", "the bounds keep no probability of the distribution"},
      {__LINE__, upper_only, "upper", "the bounds keep no probability of the distribution"},
      {__LINE__, make(K::triangular, 0.0, 1.0, 1.0), "", ""},
      {__LINE__, make(K::normal, 1.0, 2.0, std::nan("")), "", ""},  // c is no parameter
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const auto problem = distribution_problem(r.d);
    EXPECT_EQ(problem.has_value(), !r.key.empty());
    if (problem) {
      EXPECT_EQ(problem->key, r.key);
      EXPECT_EQ(problem->text, r.text);
    }
  }
}

}  // namespace
}  // namespace kem::sweep
