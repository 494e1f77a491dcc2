// The deck check's warnings: legal values a deck rarely means, numbers that read
// otherwise than they are written, names the reader takes otherwise than a writer
// expects, decay constants far from the nuclide library's. Each row gives exactly its
// warnings, and a warning never fails the check.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "deck/deck_builder.h"
#include "kem/kem.h"
#include "support/test_support.h"

namespace kem {
namespace {

using test::DeckBuilder;
using test::TestNuclide;

using Deck = test::CoSrDeck;

// Runs the deck check in-process on one changed deck per row. The comparison is exact, so a row
// with an empty list proves as much as one with warnings: the first row changes nothing and shows
// that the base deck is silent, which lets a warning in a later row be put down to that row's
// change.
TEST(DeckWarnings, EachSlipGivesItsWarningsAndTheCheckStillPasses) {
  struct Row {
    // Names the row in a failure trace and also makes its run directory's name unique, so each row
    // has to start on a source line of its own.
    int line;
    // Applied to a fresh deck before its text is made, so changes never carry over from one row to
    // the next.
    std::function<void(Deck&)> change;
    // The complete warning texts in the order the check gives them; empty means none may appear.
    std::vector<std::string> warnings;
  };
  // Several rows sit on either side of a limit. For SR-90, 0.0243 is 0.9 % from the library's
  // 0.024076 and passes, while 0.0236 is 2.0 % away and warns; a kd of 1.0E+05 passes and 2.0E+05
  // warns. The 150 row trips two separate rules on one field, so it expects two warnings, the
  // limit of 100 per year first.
  const Row rows[] = {
      {__LINE__, [](Deck&) {}, {}},
      {__LINE__,
       [](Deck& d) { d.co.properties[0] = "150."; },
       {"KEM.INP: line 31, columns 11-20: nuclide card B1 (decay, solubility, retention) of "
        "nuclide 1, CO-60, field decay_constant (1/yr): \"150.\": decay_constant of CO-60 reads as "
        "150 1/yr, "
        "above 100 per year",
        "KEM.INP: line 31, columns 11-20: nuclide card B1 (decay, solubility, retention) of "
        "nuclide 1, CO-60, field decay_constant (1/yr): \"150.\": decay_constant of CO-60 reads as "
        "150 1/yr, a "
        "half-life of 0.00462098 years: 113973.2 % from the nuclide library's 0.131495 1/yr (ln 2 "
        "/ half-life of 5.2713 years)"}},
      // 1 % from the library's value or less: no warning.
      {__LINE__, [](Deck& d) { d.sr.properties[0] = "0.0243"; }, {}},
      {__LINE__,
       [](Deck& d) { d.sr.properties[0] = "0.0236"; },
       {"KEM.INP: line 34, columns 11-20: nuclide card B1 (decay, solubility, retention) of "
        "nuclide 2, SR-90, field decay_constant (1/yr): \"0.0236\": decay_constant of SR-90 reads "
        "as 0.0236 "
        "1/yr, a half-life of 29.3706 years: 2.0 % from the nuclide library's 0.024076 1/yr (ln "
        "2 / half-life of 28.79 years)"}},
      {__LINE__,
       [](Deck& d) { d.builder.set("soil_porosity", "0.75"); },
       {"KEM.INP: line 21, columns 1-10: card 21 (surface), field soil_porosity (no unit): "
        "\"0.75\": soil_porosity reads as 0.75, a porosity "
        "above 0.7"}},
      {__LINE__,
       [](Deck& d) { d.sr.kd[0] = "2.0E+05"; },
       {"KEM.INP: line 35, columns 11-20: nuclide card B2 (distribution coefficients) of nuclide "
        "2, SR-90, field kd_surface (mL/g): \"2.0E+05\": kd_surface of SR-90 reads as 200000 mL/g, "
        "a distribution coefficient above 1e5 mL/g"}},
      {__LINE__, [](Deck& d) { d.sr.kd[0] = "1.0E+05"; }, {}},
      {__LINE__,
       [](Deck& d) { d.co.risk[0][0] = "25000E-13"; },
       {"KEM.INP: line 37, columns 12-22: nuclide card C1 (fatal cancer risk factors) of nuclide "
        "1, CO-60, field risk_factor_fatal_cancer_ingestion (per Bq): \"25000E-13\": "
        "risk_factor_fatal_cancer_ingestion of "
        "CO-60 reads as 2.5e-13: without a decimal point its last 4 digits are decimals (E11.4)"}},
      {__LINE__,
       [](Deck& d) { d.sr.risk[1][1] = "0.000000001"; },
       {"KEM.INP: line 42, columns 25-35: nuclide card C2 (cancer incidence risk factors) of "
        "nuclide 2, SR-90, field risk_factor_cancer_incidence_inhalation (per Bq): "
        "\"0.000000001\": "
        "risk_factor_cancer_incidence_inhalation of SR-90 reads as 1e-10: without an exponent "
        "the scale factor 1P divides it by 10; write it as in 1.1600E-06"}},
      {__LINE__,
       [](Deck& d) {
         d.names = {{36, "SR90    "}};
       },
       {"KEM.INP: line 36, columns 1-8: nuclide card B3 (transfer coefficients) of nuclide 2, "
        "SR90, field nuclide_name_b3: \"SR90\": nuclide_name_b3 SR90 differs from SR-90 on the "
        "inventory card of nuclide 2 (line 30)"}},
      {__LINE__,
       [](Deck& d) {
         // The second character is the digit zero, not the letter O.
         d.names = {{39, "C0-60   "}};
       },
       {"KEM.INP: line 39, columns 1-8: nuclide card C3 (genetic effect risk factors) of nuclide "
        "1, C0-60, field nuclide_name_c3: \"C0-60\": nuclide_name_c3 C0-60 differs from CO-60 on "
        "the inventory card of nuclide 1 (line 29)"}},
      // The same name on all eight cards, a radon parent's in lower case: no radon group.
      {__LINE__,
       [](Deck& d) { d.sr.name = "ra-226"; },
       {"KEM.INP: line 30, columns 1-8: nuclide card A (inventories, inventory mode) of nuclide 2, "
        "ra-226, field nuclide_name: \"ra-226\": nuclide_name ra-226 is not a radon parent: "
        "only the upper-case name RA-226 starts the radon group"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Deck deck;
    row.change(deck);
    const auto dir = test::make_run_directory("deck-warning-" + std::to_string(row.line));
    test::write_file(dir / "KEM.INP", deck.text());
    const DeckCheck check = check_deck(dir);
    // A failure here does not end the row, so the warnings are still compared. The first problem
    // is read only when the list has one.
    EXPECT_TRUE(check.ok()) << (check.problems.empty() ? "" : check.problems[0]);
    // Compares count, order and full text, so an additional or reworded warning fails the row too.
    EXPECT_EQ(check.warnings, row.warnings);
  }
}

// A deck with a problem still gets its warnings: they may explain the problem.
TEST(DeckWarnings, AreGivenBesideTheProblems) {
  Deck deck;
  // The deep coefficient is written with an exponent, so the scale factor leaves it at 0.02 and it
  // draws no warning of its own.
  deck.co.exposure = {"0.5", "2.0000E-02"};  // 0.05 under 1P: above the deep coefficient
  const auto dir = test::make_run_directory("deck-warning-with-problem");
  test::write_file(dir / "KEM.INP", deck.text());
  const DeckCheck check = check_deck(dir);
  // Stops the test on any other count, since the next check indexes the first element.
  ASSERT_EQ(check.problems.size(), 1u);
  // The rule joins two fields, so the place spans both, columns 12 to 35, and the quoted text
  // keeps the blanks between the two numbers.
  EXPECT_EQ(check.problems[0],
            "KEM.INP: line 40, columns 12-35: nuclide card C4 (external exposure coefficients) of "
            "nuclide 1, CO-60, fields shallow_exposure_coefficient and deep_exposure_coefficient: "
            "\"0.5   2.0000E-02\": SHALLOW EXPOSURE COEFFICIENT OF CO-60 MUST LIE BETWEEN 0 AND "
            "THE DEEP EXPOSURE COEFFICIENT");
  ASSERT_EQ(check.warnings.size(), 1u);
  // The warning concerns one field only, so its columns end at 22, inside the range given for the
  // problem.
  EXPECT_EQ(check.warnings[0],
            "KEM.INP: line 40, columns 12-22: nuclide card C4 (external exposure coefficients) of "
            "nuclide 1, CO-60, field shallow_exposure_coefficient (no unit): \"0.5\": "
            "shallow_exposure_coefficient of CO-60 "
            "reads as 0.05: without an exponent the scale factor 1P divides it by 10; write it "
            "as in 1.1600E-06");
}

}  // namespace
}  // namespace kem
