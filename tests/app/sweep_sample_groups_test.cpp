// The outputs whose coefficients are formed together: those that rest on the same samples.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "sweep/sweep_results.h"

namespace kem::sweep {
namespace {

TEST(SameSampleGroups, OutputsOnTheSameSamplesFormOneGroupInOutputOrder) {
  using Groups = std::vector<std::vector<std::size_t>>;
  struct Case {
    int line;
    std::vector<std::vector<int>> used;  // [output] the samples its statistics rest on
    Groups groups;
  };
  const Case cases[] = {
      {__LINE__, {}, {}},
      {__LINE__, {{0, 1, 2}}, {{0}}},
      {__LINE__, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, {{0, 1, 2}}},
      // A sample left out of one output (its value not finite) sets that output apart.
      {__LINE__, {{0, 1, 2}, {0, 2}, {0, 1, 2}}, {{0, 2}, {1}}},
      // Groups in the order of their first output, the outputs of each in order.
      {__LINE__, {{1}, {0, 1}, {0, 1}, {1}, {}}, {{0, 3}, {1, 2}, {4}}},
      // The same samples in another order are other rows.
      {__LINE__, {{0, 1}, {1, 0}}, {{0}, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(same_sample_groups(c.used), c.groups);
  }
}

}  // namespace
}  // namespace kem::sweep
