// The mistakes people make in a fixed-column deck, each made by one edit of the small
// example site (examples/small-site/KEM.INP: 28 run-wide cards, then CO-60, SR-90, CS-137,
// RA-226 and NI-63 in blocks A on lines 29-33, B on 34-48 and C on 49-68), and what
// `kem check` says about each: no mistake passes as a plain "deck OK". The run of the
// same deck ends as the model reads it; an input error's message carries what the check
// found out of step in the deck's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/tool_run.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Edits by deck line (1-based).
void set_field(Lines& d, int line, int first, int width, const std::string& text) {
  // Deck lines count from 1 and the vector from 0, hence the minus one. The reference makes the
  // edit in place. The index is not checked, so `line` must lie between 1 and the number of lines
  // in the deck.
  std::string& l = d[static_cast<std::size_t>(line - 1)];
  // A card may end before the field does, so it is first filled with blanks up to the field's last
  // column: for first 21 and width 10, to at least 30 characters. Without this, replace would
  // throw when the card ends before the field starts. The max keeps a longer card at its full
  // length.
  l.resize(std::max(l.size(), static_cast<std::size_t>(first - 1 + width)), ' ');
  // The text is set flush right and the whole field is overwritten, so nothing of the old value
  // stays and later columns do not move. "35O." in columns 21-30 becomes six blanks and four
  // characters. The text may fill the field, as the eleven characters of "0.000000001" do, but
  // must not exceed it: the unsigned difference would wrap round to a huge count of blanks.
  l.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width),
            std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text);
}
void erase_line(Lines& d, int line) {
  d.erase(d.begin() + (line - 1));
}
void insert_line(Lines& d, int line, const std::string& text) {
  d.insert(d.begin() + (line - 1), text);
}
// Names are left-justified in columns 1-8, unlike the numbers, which set_field places on the
// right. "CS-173" gets two blanks behind it, so no character of the old name is left. A name may
// have at most 8 characters, since the count of blanks is unsigned here too.
void set_name(Lines& d, int line, const std::string& name) {
  d[static_cast<std::size_t>(line - 1)].replace(0, 8, name + std::string(8 - name.size(), ' '));
}

// One mistake with what both commands must make of it. The row's `line` is its place in this
// source, shown when an expectation fails, and not a line of the deck. The name becomes part of
// the run directory's name, so two rows should not share one.
struct Row {
  int line;
  std::string name;
  // Receives its own copy of the small site's deck, so a row never sees another row's edit. An
  // edit that removes or adds a card shifts the numbers of the lines after it, and `said` must use
  // the shifted ones.
  std::function<void(Lines&)> edit;
  int check_status;  // 1: problems; 0: the deck runs, with warnings
  // Lines kem check must print, each exactly (warnings with their "warning: ").
  std::vector<std::string> said;
  // Counts the output lines that begin with "KEM.INP: "; warnings begin otherwise and do not
  // count. It can exceed the problems listed in `said`: the shifted surface card gives 3, of which
  // one is spelled out.
  int problems;          // how many problems in all
  // In these rows 2 goes with a deck the run cannot read (a bad number, or cards out of step), 1
  // with values the model rejects, and 0 with a run that goes through. It need not follow
  // check_status: with the risk blocks swapped the check reports a problem and the run still ends
  // with 0.
  int run_status;        // of kem run on the same deck
  std::string run_says;  // a part of the run's standard error ("" for none)
};

// The middle part of the message for a number that cannot be read. The rows put the field and the
// text found before it, and the hint for the particular mistake after it.
const std::string kExpectsReal = "expected a number such as 0.35, 40. or 3.0E+06";
// The leading blank belongs to the text, as the rows append it directly to a finished sentence. It
// is only a question to the user: a unit written behind an unshifted card gets it too.
const std::string kShifted = " (is the card shifted by a column?)";

// Expected lines are whole output lines, so a change of wording in the check must be made here
// too. Numbers in them follow from the edit. For the half-life typed as a decay constant, the
// library's constant is ln 2 / 1600 = 0.000433217 per year; 1600 is about 3693299.3 times that,
// and one less, as a percentage, gives the 369329830.5 % of the message.
std::vector<Row> mistakes() {
  return {
      // Unreadable numbers: the run stops on them as the check names them.
      {__LINE__,
       "letter-o-for-zero",
       [](Lines& d) { set_field(d, 44, 21, 10, "35O."); },
       1,
       {"KEM.INP: line 44, columns 21-30: nuclide card B2 (distribution coefficients) of nuclide "
        "4, RA-226, field kd_waste (mL/g): cannot read \"35O.\" as a number; " +
        kExpectsReal + "; a letter O stands where a zero belongs: did you mean \"350.\"?"},
       1,
       2,
       "field kd_waste (mL/g): cannot read \"35O.\""},
      {__LINE__,
       "unit-after-number",
       [](Lines& d) { set_field(d, 12, 1, 10, "30m"); },
       1,
       {"KEM.INP: line 12, columns 1-10: card 12 (site), field contamination_width (m): cannot "
        "read \"30m\" as a number; " +
        kExpectsReal +
        "; \"m\" after the number: the deck holds numbers only, in the field's unit m: did you "
        "mean \"30\"?"},
       1,
       2,
       "did you mean \"30\"?"},
      {__LINE__,
       "decimal-comma",
       [](Lines& d) { set_field(d, 12, 31, 10, "0,6"); },
       1,
       {"KEM.INP: line 12, columns 31-40: card 12 (site), field input_top_layer_thickness (m): "
        "cannot read \"0,6\" as a number; " +
        kExpectsReal + "; a decimal comma: did you mean \"0.6\"?"},
       1,
       2,
       "a decimal comma"},
      {__LINE__,
       "tab-for-blanks",
       [](Lines& d) { set_field(d, 12, 11, 10, "\t40."); },
       1,
       {"KEM.INP: line 12, columns 11-20: card 12 (site), field length_parallel (m): cannot read "
        "\"\\x0940.\" as a number; " +
        kExpectsReal +
        "; a tab character stands in the field: the columns are counted in characters, so write "
        "blanks"},
       1,
       2,
       "a tab character"},
      // Values outside the model: the run stops with the report's lines.
      {__LINE__,
       "negative-wind-speed",
       [](Lines& d) { set_field(d, 17, 11, 10, "-3.6"); },
       1,
       {"KEM.INP: line 17, columns 11-20: card 17 (atmosphere), field wind_speed (m/s): "
        "\"-3.6\": WIND VELOCITY MUST BE POSITIVE"},
       1,
       1,
       "WIND VELOCITY MUST BE POSITIVE"},
      {__LINE__,
       "share-typed-as-100",
       [](Lines& d) { set_field(d, 4, 41, 10, "100."); },
       1,
       {"KEM.INP: line 4, columns 41-50: card 4 (water sources), field drinking_from_well (no "
        "unit): \"100.\": SHARE OF HUMAN DRINKING WATER FROM THE WELL MUST LIE BETWEEN 0 AND 1"},
       1,
       1,
       "SHARE OF HUMAN DRINKING WATER FROM THE WELL"},
      // Several at once: the site checks first, then deck order.
      {__LINE__,
       "several-at-once",
       [](Lines& d) {
         // None of the three edits adds or removes a card, so their line numbers hold whatever
         // order they are made in.
         set_field(d, 17, 11, 10, "-3.6");
         set_field(d, 4, 41, 10, "100.");
         set_field(d, 44, 41, 10, "-1.");
       },
       1,
       {"KEM.INP: line 17, columns 11-20: card 17 (atmosphere), field wind_speed (m/s): "
        "\"-3.6\": WIND VELOCITY MUST BE POSITIVE",
        "KEM.INP: line 4, columns 41-50: card 4 (water sources), field drinking_from_well (no "
        "unit): \"100.\": SHARE OF HUMAN DRINKING WATER FROM THE WELL MUST LIE BETWEEN 0 AND 1",
        "KEM.INP: line 44, columns 41-50: nuclide card B2 (distribution coefficients) of nuclide "
        "4, RA-226, field kd_aquifer (mL/g): \"-1.\": DISTRIBUTION COEFFICIENT (AQUIFER) OF "
        "RA-226 MUST NOT BE NEGATIVE"},
       3,
       1,
       "WIND VELOCITY MUST BE POSITIVE"},
      // The deck counted by its structure.
      {__LINE__,
       "deleted-comment-card",
       [](Lines& d) { erase_line(d, 7); },
       1,
       {"KEM.INP: line 28, columns 1-8: the nuclide cards begin on line 28 (CO-60), where card "
        "28 (inhalation, population and dispersion) belongs: the deck holds 27 run-wide cards, "
        "not 28, so a card is missing before it and the cards after the gap are read as the "
        "ones before them (cards 5 to 11 are seven comment cards; each must stand, blank or "
        "not)"},
       2,
       2,
       "the deck is out of step: line 28, columns 1-8: the nuclide cards begin on line 28"},
      {__LINE__,
       "extra-comment-card",
       [](Lines& d) { insert_line(d, 7, "ANOTHER COMMENT"); },
       1,
       {"KEM.INP: line 29, columns 1-8: line 29, where the nuclide cards begin, holds no nuclide "
        "name; they begin on line 30 (CO-60): the deck holds 29 run-wide cards, not 28, so one "
        "card too many stands before it and the cards after it are read as the ones after "
        "them"},
       2,
       2,
       "the deck is out of step: line 29"},
      {__LINE__,
       "count-4-on-5-nuclides",
       [](Lines& d) { set_field(d, 2, 6, 5, "4"); },
       1,
       {"KEM.INP: line 2, columns 6-10: the control card says 4 nuclides; inventory cards follow "
        "for 5: CO-60, SR-90, CS-137, RA-226, NI-63"},
       2,
       2,
       "the deck is out of step: line 2, columns 6-10: the control card says 4 nuclides; "
       "inventory cards follow for 5: CO-60, SR-90, CS-137, RA-226, NI-63"},
      {__LINE__,
       "count-6-on-5-nuclides",
       [](Lines& d) { set_field(d, 2, 6, 5, "6"); },
       1,
       {"KEM.INP: line 2, columns 6-10: the control card says 6 nuclides; inventory cards follow "
        "for 5: CO-60, SR-90, CS-137, RA-226, NI-63"},
       2,
       2,
       "the control card says 6 nuclides"},
      {__LINE__,
       "property-card-deleted",
       [](Lines& d) { erase_line(d, 41); },
       1,
       {"KEM.INP: line 40, columns 1-8: the property cards (block B) of CS-137 (nuclide 3) are 2 "
        "cards, lines 40 to 41, where a nuclide has 3: a card is missing"},
       2,
       2,
       "CS-137 (nuclide 3) are 2 cards"},
      {__LINE__,
       "last-card-missing",
       [](Lines& d) { d.pop_back(); },
       1,
       {"KEM.INP: line 68: the deck ends before nuclide card C4 (external exposure coefficients) "
        "of nuclide 5, NI-63"},
       1,
       2,
       "the deck ends before nuclide card C4"},
      // SR-90's risk cards (lines 53-56) and CS-137's (57-60) swapped: the run goes on with
      // one nuclide's factors on the other's inventory.
      {__LINE__,
       "risk-blocks-swapped",
       [](Lines& d) { std::swap_ranges(d.begin() + 52, d.begin() + 56, d.begin() + 56); },
       1,
       {"KEM.INP: line 53, columns 1-8: the risk cards (block C) list the nuclides as CO-60, "
        "CS-137, SR-90, RA-226, NI-63, the inventory cards as CO-60, SR-90, CS-137, RA-226, "
        "NI-63: every block must list them in one order (SR-90's inventory would take CS-137's "
        "risk factors)"},
       1,
       0,
       ""},
      {__LINE__,
       "name-typo-on-one-card",
       [](Lines& d) { set_name(d, 41, "CS-173"); },
       0,
       {"warning: KEM.INP: line 41, columns 1-8: nuclide card B2 (distribution coefficients) of "
        "nuclide 3, CS-173, field nuclide_name_b2: \"CS-173\": nuclide_name_b2 CS-173 differs "
        "from CS-137 on the inventory card of nuclide 3 (line 31)"},
       0,
       0,
       ""},
      {__LINE__,
       "lower-case-radon-parent",
       [](Lines& d) {
         // These are all eight cards of RA-226: one in block A, three in B and four in C. They
         // change together so that the blocks still agree on the name and only its lower case is
         // at issue; leaving one out would mix in the mistake of the row before.
         for (const int line : {32, 43, 44, 45, 61, 62, 63, 64}) set_name(d, line, "ra-226");
       },
       0,
       {"warning: KEM.INP: line 32, columns 1-8: nuclide card A (inventories, inventory mode) of "
        "nuclide 4, ra-226, field nuclide_name: \"ra-226\": nuclide_name ra-226 is not a radon "
        "parent: only the upper-case name RA-226 starts the radon group"},
       0,
       0,
       ""},
      // Numbers that read otherwise than written.
      {__LINE__,
       "risk-factor-without-point",
       [](Lines& d) { set_field(d, 57, 12, 11, "65E-10"); },
       0,
       {"warning: KEM.INP: line 57, columns 12-22: nuclide card C1 (fatal cancer risk factors) of "
        "nuclide 3, CS-137, field risk_factor_fatal_cancer_ingestion (per Bq): \"65E-10\": "
        "risk_factor_fatal_cancer_ingestion of CS-137 reads as 6.5e-13: without a decimal point "
        "its last 4 digits are decimals (E11.4)"},
       0,
       0,
       ""},
      {__LINE__,
       "risk-factor-without-exponent",
       [](Lines& d) { set_field(d, 57, 12, 11, "0.000000001"); },
       0,
       {"warning: KEM.INP: line 57, columns 12-22: nuclide card C1 (fatal cancer risk factors) of "
        "nuclide 3, CS-137, field risk_factor_fatal_cancer_ingestion (per Bq): \"0.000000001\": "
        "risk_factor_fatal_cancer_ingestion of CS-137 reads as 1e-10: without an exponent the "
        "scale factor 1P divides it by 10; write it as in 1.1600E-06"},
       0,
       0,
       ""},
      {__LINE__,
       "half-life-for-decay-constant",
       [](Lines& d) { set_field(d, 43, 11, 10, "1600."); },
       0,
       {"warning: KEM.INP: line 43, columns 11-20: nuclide card B1 (decay, solubility, "
        "retention) of nuclide 4, RA-226, field decay_constant (1/yr): \"1600.\": decay_constant "
        "of RA-226 reads as 1600 1/yr, above 100 per year",
        "warning: KEM.INP: line 43, columns 11-20: nuclide card B1 (decay, solubility, "
        "retention) of nuclide 4, RA-226, field decay_constant (1/yr): \"1600.\": decay_constant "
        "of RA-226 reads as 1600 1/yr, a half-life of 0.000433217 years: 369329830.5 % from the "
        "nuclide library's 0.000433217 1/yr (ln 2 / half-life of 1600 years)"},
       0,
       0,
       ""},
      // A card shifted one column to the right with every field still readable: the risk
      // card of CS-137 reads 6.5E-02 for 6.5000E-10; what stands between the fields tells it.
      {__LINE__,
       "risk-card-shifted-right",
       [](Lines& d) { d[56].insert(0, " "); },
       0,
       {"warning: KEM.INP: line 57, columns 1-8: \"CS-137\": the nuclide name does not begin in "
        "column 1 (names are left-justified; is the card shifted by a column?)",
        "warning: KEM.INP: line 57, columns 23-24: \"0\" stands in columns that no field of "
        "nuclide card C1 (fatal cancer risk factors) of nuclide 3, CS-137 reads" +
            kShifted},
       0,
       0,
       ""},
      // The same on card 22: the values run into their neighbours' columns.
      {__LINE__,
       "surface-card-shifted-right",
       [](Lines& d) { d[21].insert(0, " "); },
       1,
       {"KEM.INP: line 22, columns 11-20: card 22 (surface water), field "
        "deep_infiltration_fraction (no unit): \"5      0.2\": DEEP INFILTRATION FRACTION MUST NOT "
        "EXCEED 1",
        "warning: KEM.INP: line 22, columns 11-20: \"5      0.2\": the blanks inside the number "
        "are skipped, so deep_infiltration_fraction reads as 50.2" +
            kShifted},
       3,
       1,
       "DEEP INFILTRATION FRACTION MUST NOT EXCEED 1"},
      {__LINE__,
       "unit-written-after-the-card",
       [](Lines& d) { d[21] += "      m/yr"; },
       0,
       {"warning: KEM.INP: line 22, columns 47-50: \"m/yr\" stands in columns that no field of "
        "card 22 (surface water) reads" +
        kShifted},
       0,
       0,
       ""},
      {__LINE__,
       "line-after-the-last-card",
       [](Lines& d) { d.push_back("END OF DECK"); },
       0,
       {"warning: KEM.INP: line 69: line 69 stands after the last card of the deck (line 68) and "
        "is not read"},
       0,
       0,
       ""},
  };
}

// Each row goes through the same steps: copy the deck, edit it, write it to a directory of its
// own, check it, then run it. The expectations inside the loop do not stop it, so one failing row
// leaves the others to be tried.
TEST(DeckMistakes, EachGetsItsMessageOrWarningFromTheCheck) {
  const Lines small_site =
      test::lines_of(test::read_file(fs::path(KEM_SOURCE_DIR) / "examples/small-site/KEM.INP"));
  // 28 run-wide cards and 8 for each of 5 nuclides make 28 + 40 = 68. The edits address cards by
  // number, so with another length they would hit the wrong ones; the test stops here instead.
  ASSERT_EQ(small_site.size(), 68u);
  for (const Row& row : mistakes()) {
    SCOPED_TRACE(row.line);
    Lines deck = small_site;
    row.edit(deck);
    std::string text;
    for (const std::string& l : deck) text += l + "\n";
    const fs::path dir = test::make_run_directory("mistake-" + row.name);
    test::write_file(dir / "KEM.INP", text);

    const test::ToolRun check = test::run_tool({"check", dir.string()});
    EXPECT_EQ(check.status, row.check_status) << check.out;
    const Lines out = test::lines_of(check.out);
    // A line must match in full, but its place in the output is not tested, and warnings beyond
    // the listed ones do not fail the row.
    for (const std::string& said : row.said) {
      EXPECT_NE(std::find(out.begin(), out.end(), said), out.end())
          << "missing: " << said << "\nin:\n"
          << check.out;
    }
    // This total catches a problem reported in addition to the expected ones, which the search
    // above would let pass.
    const auto problems = std::count_if(
        out.begin(), out.end(), [](const std::string& l) { return l.starts_with("KEM.INP: "); });
    EXPECT_EQ(problems, row.problems) << check.out;
    // Nothing passes silently: a deck the check lets run has its warnings.
    if (row.check_status == 0) {
      // The output has to open with a warning, so "deck OK" cannot be its first line.
      EXPECT_TRUE(check.out.starts_with("warning: ")) << check.out;
    }

    // The run takes the same KEM.INP from the same directory, so both verdicts are on one deck.
    const test::ToolRun run = test::run_tool({"run", dir.string()});
    EXPECT_EQ(run.status, row.run_status) << run.err;
    if (!row.run_says.empty()) {
      // Both output streams are searched as one text, so the row does not depend on which of them
      // carries the message.
      EXPECT_NE((run.out + run.err).find(row.run_says), std::string::npos) << run.out << run.err;
    }
  }
}

// The edits above change the deck as intended: the small site itself passes clean.
TEST(DeckMistakes, TheDeckTheyAreMadeFromPassesWithoutAWord) {
  const test::ToolRun check =
      test::run_tool({"check", (fs::path(KEM_SOURCE_DIR) / "examples/small-site").string()});
  EXPECT_EQ(check.status, 0);
  // The line break is part of the comparison: the first line must be "deck OK" with nothing behind
  // it, and no warning may come before it.
  EXPECT_TRUE(check.out.starts_with("deck OK\n")) << check.out;
}

}  // namespace
}  // namespace kem::app
