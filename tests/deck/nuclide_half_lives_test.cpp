// The nuclide library shipped with the model: the common nuclides, each once.
#include "deck/nuclide_half_lives.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace kem {
namespace {

// Inserting into a set fails on a repeat, which is how a nuclide listed twice is caught. The name
// list is a minimum: a library holding more nuclides still passes.
TEST(NuclideHalfLives, TheLibraryHoldsTheCommonNuclidesOnce) {
  std::set<std::string_view> names;
  for (const NuclideHalfLife& n : nuclide_half_lives()) {
    SCOPED_TRACE(n.name);
    EXPECT_TRUE(names.insert(n.name).second);
    EXPECT_GT(n.half_life_years, 0.0);
    EXPECT_EQ(n.source, "ln 2 / half-life");
  }
  for (const char* name :
       {"H-3",    "C-14",   "CL-36",  "CO-60",  "NI-59",  "NI-63",  "SR-90",  "TC-99",  "I-129",
        "CS-135", "CS-137", "PB-210", "RA-226", "RA-228", "TH-228", "TH-229", "TH-230", "TH-232",
        "PA-231", "U-232",  "U-233",  "U-234",  "U-235",  "U-236",  "U-238",  "NP-237", "PU-238",
        "PU-239", "PU-240", "PU-241", "PU-242", "AM-241", "AM-243", "CM-243", "CM-244"})
    EXPECT_TRUE(find_nuclide_half_life(name).has_value()) << name;
  // The lookup ignores blanks around the name. The result is dereferenced directly, which relies
  // on CS-137 being in the list just checked.
  EXPECT_EQ(find_nuclide_half_life("  CS-137  ")->half_life_years, 30.08);
}

}  // namespace
}  // namespace kem
