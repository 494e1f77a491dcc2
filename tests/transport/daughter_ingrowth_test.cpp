// The built-in decay chains, their in-growth factors and the tables printed before the
// first year.
#include "transport/daughter_ingrowth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "transport/initial_dnie_table.h"

namespace kem {
namespace {

// Tests how much decay products add to their parent, as one factor for each of four pathways, and
// the tables that print these factors. assign_chains turns slot names into chain numbers,
// slot_ingrowth_factors yields what chain_ingrowth_factors gives for a slot's chain, or ones
// without a chain, and write_initial_dnie_tables prints the result for selected years. Names
// therefore have to be set and chains assigned before the tables are written. e11_4 formats a
// value with the four decimals of the report, so that tests can compare printed text.
std::string e11_4(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4E", static_cast<double>(v));
  return text;
}

// Starts from zeros, and chain_ingrowth_factors leaves its argument alone for an unknown chain, so
// such a chain would return zeros here. Index 0 is unused.
Array1<float, kPathways> factors_of(int chain, int t) {
  Array1<float, kPathways> f{};
  chain_ingrowth_factors(chain, t, f);
  return f;
}

TEST(ChainIngrowth, WorkedValues) {
  struct Case {
    int line;
    int chain;
    int t;
    std::array<double, 4> expected;
    double relative;
  };
  for (const Case& c : {
           // RA-226 at 100 years: Pb-210 has grown to about 0.967 of the parent.
           Case{__LINE__, 9, 100, {3.684, 1.524, 1.143, 1.284}, 1e-3},
           // CM-244 at 5000 years: every exponent is held at 50.
           Case{__LINE__, 3, 5000, {2.2e19, 0.0, 0.0, 0.0}, 0.05},
       }) {
    SCOPED_TRACE(c.line);
    const auto f = factors_of(c.chain, c.t);
    for (int j = 1; j <= kPathways; ++j) {
      // 0.0 marks a pathway with no worked value; skipping it also avoids a division by zero.
      if (c.expected[j - 1] == 0.0) continue;
      EXPECT_NEAR(static_cast<double>(f[j]) / c.expected[j - 1], 1.0, c.relative)
          << "pathway " << j;
    }
  }
}

TEST(ChainIngrowth, ReproducesThePrintedDigits) {
  // TH-230 (chain 8) at 25 and 50 years, as a reference report prints them.
  struct Case {
    int line;
    int t;
    std::array<const char*, 4> printed;
  };
  for (const Case& c :
       {Case{__LINE__, 25, {"1.1638E+00", "1.0020E+00", "1.2221E+00", "1.1248E+00"}},
        Case{__LINE__, 50, {"1.4182E+00", "1.0043E+00", "1.4537E+00", "1.2609E+00"}}}) {
    SCOPED_TRACE(c.line);
    const auto f = factors_of(8, c.t);
    // Equal text pins the rounding: 1.1638E+00 needs a value between about 1.16375 and 1.16385.
    for (int j = 1; j <= kPathways; ++j) EXPECT_EQ(e11_4(f[j]), c.printed[j - 1]) << j;
  }
}

TEST(ChainIngrowth, EveryChainIsOneAtTimeZeroAndFiniteAtAnyTime) {
  for (int k = 1; k <= kChains; ++k) {
    SCOPED_TRACE(k);
    const auto at_zero = factors_of(k, 0);
    for (int j = 1; j <= kPathways; ++j) EXPECT_NEAR(at_zero[j], 1.0f, 1e-6f);
    // Two billion years is close to the largest int; limiting the exponents keeps the factors
    // finite even then.
    for (const int t : {1, 10000, 2000000000}) {
      const auto f = factors_of(k, t);
      for (int j = 1; j <= kPathways; ++j) EXPECT_TRUE(std::isfinite(f[j])) << t << " " << j;
    }
  }
}

TEST(ChainIngrowth, ParentWithoutRiskKeepsExactlyOne) {
  // PU-241 has no air-immersion or ground-surface risk of its own.
  for (const int t : {0, 14, 100, 10000}) {
    SCOPED_TRACE(t);
    const auto f = factors_of(10, t);
    EXPECT_EQ(f[3], 1.0f);
    EXPECT_EQ(f[4], 1.0f);
  }
  // Shows that chain 10 is evaluated, so the ones above are not those of a skipped chain.
  EXPECT_GT(factors_of(10, 100)[1], 1.0f);
}

TEST(ChainIngrowth, ChainNumberOutsideTheTableLeavesTheFactors) {
  for (const int k : {0, 14, -1}) {
    Array1<float, kPathways> f{0.0f, 7.0f, 7.0f, 7.0f, 7.0f};
    chain_ingrowth_factors(k, 100, f);
    EXPECT_EQ(f[1], 7.0f);
    EXPECT_EQ(f[4], 7.0f);
  }
}

TEST(AssignChains, NamesMatchOnAllEightCharactersAndCase) {
  SlotTable slots;
  // Index 0 is filler, so that names line up with slots. U-238 matches without trailing blanks,
  // while a lower-case u or an extra A after the blank does not.
  const char* names[] = {"", "U-238", "u-238   ", "RA-226  ", "U-238 A ", "CO-60", "PU-241"};
  slots.nuclide_count = 6;
  slots.slot_count = 12;
  slots.radon_group = true;
  for (int n = 1; n <= 6; ++n) slots.nuclide_name[n].assign(names[n]);
  for (int n = 7; n <= 12; ++n) slots.nuclide_name[n].assign("RN-222");
  slots.nuclide_name[7].assign("U-238");  // a radon slot is never a chain head
  assign_chains(slots);
  const int expected[] = {0, 13, 0, 9, 0, 0, 10, 0, 0, 0, 0, 0, 0};
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(slots.chain_index[n], expected[n]) << n;
}

TEST(SlotIngrowthFactors, SlotsWithoutAChainGetOne) {
  SlotTable slots;
  slots.nuclide_count = 3;
  slots.slot_count = 3;
  slots.chain_index[1] = 9;
  slots.chain_index[3] = 14;  // no such chain
  EXPECT_EQ(slot_ingrowth_factors(1, 100, slots), factors_of(9, 100));
  // chain_ingrowth_factors would leave the factors untouched for these slots, so the ones come
  // from slot_ingrowth_factors itself.
  for (const int n : {2, 3}) {
    SCOPED_TRACE(n);
    const auto f = slot_ingrowth_factors(n, 100, slots);
    for (int j = 1; j <= kPathways; ++j) EXPECT_EQ(f[j], 1.0f);
  }
}

TEST(InitialDnieTables, ReportYears) {
  struct Case {
    int line;
    int years;
    std::vector<int> expected;
  };
  for (const Case& c :
       {Case{__LINE__, 2, {1, 2}}, Case{__LINE__, 3, {1, 2, 3}}, Case{__LINE__, 10, {5, 10}},
        Case{__LINE__, 11, {5, 10}}, Case{__LINE__, 20, {10, 20}},
        Case{__LINE__, 10000, {5000, 10000}}, Case{__LINE__, 1, {}}}) {
    SCOPED_TRACE(c.line);
    // The rows fit multiples of half the run in whole years: 11 gives a step of 5 and so 5 and 10,
    // 3 gives a step of 1, and 1 gives a step of 0 and no table.
    EXPECT_EQ(initial_dnie_years(c.years), c.expected);
  }
}

TEST(InitialDnieTables, RowsForTheNuclidesOnly) {
  DeckValues deck;
  deck.simulation_years = 3;
  SlotTable slots;
  slots.nuclide_count = 2;
  slots.slot_count = 8;
  slots.radon_group = true;
  slots.nuclide_name[1].assign("RA-226");
  slots.nuclide_name[2].assign("CS-137");
  for (int n = 3; n <= 8; ++n) slots.nuclide_name[n].assign("RN-222");
  // Has to follow the naming; without it RA-226 would have no chain and print ones like CS-137.
  assign_chains(slots);
  records::OutputUnit report;
  records::OutputUnit results;
  write_initial_dnie_tables(deck, slots, report, results);

  const std::string& text = report.buffer();
  EXPECT_EQ(text.find("RN-222"), std::string::npos);
  const std::string header =
      "\r\n\r\n               DAUGHTER NUCLIDE EFFECT CORRECTION FACTORS \r\n"
      "                            (AT YEAR     1)\r\n\r\n"
      " NUCLIDE     INGESTION    INHALATION   AIR IMMERS.  SURFACE\r\n";
  EXPECT_EQ(text.substr(0, header.size()), header);
  for (const char* year : {"(AT YEAR     1)", "(AT YEAR     2)", "(AT YEAR     3)"}) {
    EXPECT_NE(text.find(year), std::string::npos) << year;
  }
  const auto at3 = factors_of(9, 3);
  const std::string last_rows =
      " RA-226      " + e11_4(at3[1]) + "   " + e11_4(at3[2]) + "   " + e11_4(at3[3]) + "   " +
      e11_4(at3[4]) + "\r\n" + " CS-137      1.0000E+00   1.0000E+00   1.0000E+00   1.0000E+00\r\n";
  EXPECT_EQ(text.substr(text.size() - last_rows.size()), last_rows);
  // Six records of four tab-value pairs.
  std::size_t lines = 0;
  // Three years times two nuclides; the radon slots add no record.
  for (const char ch : results.buffer()) lines += ch == '\n';
  EXPECT_EQ(lines, 6u);
}

}  // namespace
}  // namespace kem
