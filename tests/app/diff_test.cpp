// kem diff: two runs of the small site, the same, or with one deck field changed, or
// without results on one side.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tool_run.h"
#include "deck/deck_content.h"
#include "diff/run_diff.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

// Both helpers below read this one deck, so a value from small_site_value is the one that
// site_directory replaces.
const fs::path kSmallSite = fs::path(KEM_SOURCE_DIR) / "examples/small-site/KEM.INP";

// A run directory holding the small site's deck with `field` set to `value` (no change for
// an empty field), run when `run` is set.
fs::path site_directory(const std::string& name, const std::string& field, float value,
                        bool run = true) {
  const fs::path dir = test::make_run_directory("diff-" + name);
  const std::string text = test::read_file(kSmallSite);
  // The unchanged deck is written as the text that was read, without passing through DeckContent.
  if (field.empty()) {
    test::write_file(dir / "KEM.INP", text);
  } else {
    DeckContent deck = read_deck_content(text, "KEM.INP");
    // at() throws for a name that is not a run-wide field, so a misspelt field cannot pass as an
    // unchanged deck.
    deck.run_wide.at(field) = value;
    // With the stored cards gone, the deck text has to come from the field values, the new one
    // among them.
    deck.cards_as_written.clear();
    test::write_file(dir / "KEM.INP", fixed_deck_text(deck));
  }
  // EXPECT is used because ASSERT needs a function returning void; a failed run is recorded and
  // the test goes on.
  if (run) {
    EXPECT_EQ(test::run_tool({"run", dir.string()}).status, 0) << name;
  }
  return dir;
}

// Lets the tests scale the example's own value instead of repeating it. The field must hold a
// float, or std::get throws.
float small_site_value(const std::string& field) {
  const DeckContent deck = read_deck_content(test::read_file(kSmallSite), "KEM.INP");
  return std::get<float>(deck.run_wide.at(field));
}

// Both sides are run separately, so this also shows that two runs of one deck give equal results.
TEST(KemDiff, ARunWithItselfIsEqual) {
  const fs::path a = site_directory("same-a", "", 0.0f);
  const fs::path b = site_directory("same-b", "", 0.0f);
  const test::ToolRun run = test::run_tool({"diff", a.string(), b.string()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Deck fields: the same."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Results values: none differ"), std::string::npos) << run.out;
}

TEST(KemDiff, OneFieldChangedComesFirstThenTheValuesItMoved) {
  const float k = small_site_value("hydraulic_conductivity");
  const fs::path a = site_directory("field-a", "", 0.0f);
  const fs::path b = site_directory("field-b", "hydraulic_conductivity", 2.0f * k);
  const test::ToolRun run = test::run_tool({"diff", a.string(), b.string()});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  const std::vector<std::string> lines = test::lines_of(run.out);
  ASSERT_GE(lines.size(), 6u) << run.out;
  EXPECT_EQ(lines[2], "Deck fields that differ (1):");
  EXPECT_EQ(lines[3].rfind("  hydraulic_conductivity (", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4].rfind("Results values that differ", 0), 0u) << lines[4];

  // Within each table the largest change comes first.
  const RunDifferences d = diff_runs(a, b, 0.0);
  ASSERT_FALSE(d.values.empty());
  for (std::size_t i = 1; i < d.values.size(); ++i) {
    // The order holds only inside a table, so the step from one table's last value to the next
    // table's first is skipped.
    if (d.values[i].table != d.values[i - 1].table) continue;
    EXPECT_GE(d.values[i - 1].relative, d.values[i].relative) << d.values[i].table;
  }
}

TEST(KemDiff, ATolerancePassesChangesBelowIt) {
  struct Row {
    int line;
    double rtol;
    bool values_listed;
  };
  const float k = small_site_value("hydraulic_conductivity");
  const fs::path a = site_directory("tolerance-a", "", 0.0f);
  const fs::path b = site_directory("tolerance-b", "hydraulic_conductivity", k * 1.0001f);
  // The first value serves as the largest of all tables, not just of its own: the row with this
  // tolerance expects an empty list, which fails if a later table holds a greater change.
  const double largest = diff_runs(a, b, 0.0).values.front().relative;
  // Half of the largest change is a tolerance below it only if that change is above zero.
  ASSERT_GT(largest, 0.0);
  const Row rows[] = {
      {__LINE__, 0.0, true},
      {__LINE__, largest / 2.0, true},
      {__LINE__, largest, false},  // a change equal to the tolerance passes
      {__LINE__, 1.0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    const RunDifferences d = diff_runs(a, b, row.rtol);
    EXPECT_EQ(d.fields.size(), 1u);  // the deck field differs whatever the tolerance
    EXPECT_EQ(!d.values.empty(), row.values_listed);
    for (const ValueDifference& v : d.values) {
      EXPECT_GT(v.relative, row.rtol);
    }
  }
}

TEST(KemDiff, ResultsThatCannotBeComparedAreNamed) {
  struct Row {
    int line;
    std::string name;
    bool run_b;
    bool change_deck_after_run;
    std::string says;
  };
  const Row rows[] = {
      {__LINE__, "b-not-run", false, false, "has no results (no KEM.GRP)"},
      {__LINE__, "b-deck-changed", true, true, "results not compared"},
  };
  // Both rows compare against this one run, which neither of them alters.
  const fs::path a = site_directory("unrun-a", "", 0.0f);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << row.name);
    const fs::path b = site_directory(row.name, "", 0.0f, row.run_b);
    if (row.change_deck_after_run) {
      std::string text = test::read_file(b / "KEM.INP");
      // The replacement always differs from the character it replaces, even if the title starts
      // with X, and the columns stay put.
      text[0] = text[0] == 'X' ? 'Y' : 'X';  // the title, after the run
      test::write_file(b / "KEM.INP", text);
    }
    const test::ToolRun run = test::run_tool({"diff", a.string(), b.string()});
    // Results that could not be compared end with the same status as results that differ, even
    // though in the first row both decks are the same.
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(row.says), std::string::npos) << run.out;
  }
}

TEST(KemDiff, ADeckThatCannotBeReadIsAnInputError) {
  // No run is needed on this side: its deck can be read, and the missing KEM.INP of the other
  // directory decides the outcome.
  const fs::path a = site_directory("unreadable-a", "", 0.0f, false);
  const fs::path b = test::make_run_directory("diff-unreadable-b");
  const test::ToolRun run = test::run_tool({"diff", a.string(), b.string()});
  EXPECT_EQ(run.status, 2) << run.out << run.err;
  EXPECT_NE(run.err.find("KEM.INP"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kem::app
