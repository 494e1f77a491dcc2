// The grand totals: the population's effects rounded to single precision before the
// residual's are added in double precision.
#include "effects/grand_total.h"

#include <gtest/gtest.h>

namespace kem {
namespace {

TEST(GrandTotal, PopulationRoundedToSingleBeforeTheResidual) {
  struct Case {
    int line;
    float rate;
    int years;
    double residual;
    float population;
    double total;
  };
  // 3 x 0.1f is 0.30000000447 in double and 0.3f (0.30000001192) in single.
  for (const Case& c :
       {Case{__LINE__, 0.1f, 3, 0.0, 0.3f, static_cast<double>(0.3f)},
        Case{__LINE__, 0.1f, 3, 2.0, 0.3f, static_cast<double>(0.3f) + 2.0},
        Case{__LINE__, 0.25f, 4, 1.0e-30, 1.0f, 1.0}, Case{__LINE__, 0.0f, 100, 3.0, 0.0f, 3.0}}) {
    SCOPED_TRACE(c.line);
    const GrandTotal g = grand_total(c.rate, c.years, c.residual);
    EXPECT_EQ(g.population, c.population);
    EXPECT_EQ(g.total, c.total);
  }
}

TEST(GrandTotal, HealthEffectsOfARunAreTheFatalCancers) {
  EffectsState e;
  e.total_fatal = 0.1f;
  e.residual_effects_total = 2.0;
  e.total_genetic = 5.0f;
  e.residual_genetic_total = 7.0;
  EXPECT_EQ(grand_total_health_effects(e, 3), static_cast<double>(0.3f) + 2.0);
}

}  // namespace
}  // namespace kem
