// The deck counted by its structure: block A found by its names, the nuclide count against
// it, blocks B and C against block A, and the marks of a card shifted by a column, on small
// decks of two nuclides (block A on lines 29-30, B on 31-36, C on 37-44).
#include "deck/deck_structure.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "deck/deck_builder.h"

namespace kem {
namespace {

using test::DeckBuilder;
using test::TestNuclide;
using Lines = std::vector<std::string>;

void name_lines(Lines& d, std::initializer_list<int> lines, const std::string& name) {
  for (const int line : lines)
    d[static_cast<std::size_t>(line - 1)].replace(0, 8, name + std::string(8 - name.size(), ' '));
}

TEST(DeckStructure, FindsWhatIsOutOfStepAndNothingElse) {
  struct Row {
    int line;
    std::string first, second;  // the nuclides' names
    std::function<void(Lines&)> edit;
    int count;  // on the control card
    // The findings: problem or warning, line, and the start of the text.
    std::vector<std::tuple<bool, int, std::string>> findings;
  };
  const Row rows[] = {
      {__LINE__, "CO-60", "SR-90", [](Lines&) {}, 2, {}},
      // Names without a digit are names where block A belongs.
      {__LINE__, "UNAT", "THNAT", [](Lines&) {}, 2, {}},
      {__LINE__, "UNAT", "U-235", [](Lines&) {}, 2, {}},
      // Blank lines after the last card are no lines at all.
      {__LINE__, "CO-60", "SR-90", [](Lines& d) { d.insert(d.end(), 3, ""); }, 2, {}},
      {__LINE__,
       "CO-60",
       "SR-90",
       [](Lines&) {},
       1,
       {{true, 2, "the control card says 1 nuclide; inventory cards follow for 2: CO-60, SR-90"}}},
      // A count the model cannot hold: the cards say what was meant.
      {__LINE__,
       "CO-60",
       "SR-90",
       [](Lines&) {},
       0,
       {{true, 2, "the control card says 0 nuclides; inventory cards follow for 2: CO-60, SR-90"}}},
      // A comment card too many, one that reads like a word: block A still found by its
      // names, on line 30.
      {__LINE__,
       "CO-60",
       "SR-90",
       [](Lines& d) { d.insert(d.begin() + 6, "ILLUSTRATIVE VALUES"); },
       2,
       {{true, 29,
         "line 29, where the nuclide cards begin, holds no nuclide name; they begin "
         "on line 30 (CO-60)"}}},
      {__LINE__,
       "CO-60",
       "SR-90",
       [](Lines& d) { d.erase(d.begin() + 10); },
       2,
       {{true, 28, "the nuclide cards begin on line 28 (CO-60), where card 28"}}},
      // Block B's cards of the two nuclides swapped.
      {__LINE__,
       "CO-60",
       "SR-90",
       [](Lines& d) { std::swap_ranges(d.begin() + 30, d.begin() + 33, d.begin() + 33); },
       2,
       {{true, 31,
         "the property cards (block B) list the nuclides as SR-90, CO-60, the "
         "inventory cards as CO-60, SR-90"}}},
      // A risk card too many for CO-60.
      {__LINE__,
       "CO-60",
       "SR-90",
       [](Lines& d) { d.insert(d.begin() + 37, d[37]); },
       2,
       {{true, 37, "the risk cards (block C) of CO-60 (nuclide 1) are 5 cards, lines 37 to 41"}}},
      {__LINE__,
       "CO-60",
       "SR-90",
       [](Lines& d) {
         d.push_back("THE END");
         d.push_back(".");
       },
       2,
       {{false, 45, "lines 45 to 46 stand after the last card of the deck (line 44)"}}},
      // A name moved off column 1 on card A: the reader keeps " SR-90" as the name.
      {__LINE__,
       "CO-60",
       "SR-90",
       [](Lines& d) { d[29].replace(0, 8, " SR-90  "); },
       2,
       {{false, 30, "\"SR-90\": the nuclide name does not begin in column 1"}}},
      // A lower-case name on all of a nuclide's cards is in step.
      {__LINE__,
       "CO-60",
       "SR-90",
       [](Lines& d) {
         name_lines(d, {30, 34, 35, 36, 41, 42, 43, 44}, "sr-90");
       },
       2,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckBuilder builder;
    builder.add(TestNuclide::plain(row.first)).add(TestNuclide::plain(row.second));
    Lines deck = builder.lines();
    ASSERT_EQ(deck.size(), 44u);
    row.edit(deck);
    const std::vector<StructureFinding> found = deck_structure(deck, row.count, false);
    ASSERT_EQ(found.size(), row.findings.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
      SCOPED_TRACE(found[k].text);
      EXPECT_EQ(found[k].problem, std::get<0>(row.findings[k]));
      EXPECT_EQ(found[k].line, std::get<1>(row.findings[k]));
      EXPECT_TRUE(found[k].text.starts_with(std::get<2>(row.findings[k])));
    }
  }
}

}  // namespace
}  // namespace kem
