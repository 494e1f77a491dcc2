// kem deck: the named-field deck through the tool (to-toml, to-inp, run and check of a
// TOML file), the template and the nuclide edits, from an empty directory to a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tool_run.h"
#include "cli/deck_template.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;
using test::run_tool;

fs::path example(const char* name) {
  return fs::path(KEM_SOURCE_DIR) / "examples" / name;
}

fs::path library() {
  return fs::path(KEM_SOURCE_DIR) / "data" / "nuclides" / "illustrative.toml";
}

// A run directory holding the inputs of `from` (KEM.INP and a user climate file).
fs::path copy_of(const fs::path& from, const std::string& name) {
  const fs::path dir = test::make_run_directory(name);
  for (const char* file : {"KEM.INP", "INFIL.INP", "INFIL.AS"})
    if (fs::exists(from / file)) fs::copy_file(from / file, dir / file);
  return dir;
}

// The lines of the report after the copy of the deck at its head (a heading of nine
// lines, then one line per record of the deck).
std::vector<std::string> report_after_deck_copy(const fs::path& dir) {
  const std::vector<std::string> lines = test::lines_of(test::read_file(dir / "KEM.OUT"));
  const std::size_t records = test::lines_of(test::read_file(dir / "KEM.INP")).size();
  return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(9 + records),
                                  lines.end());
}

TEST(DeckCommand, TheTemplateIsTheSmallExampleSite) {
  EXPECT_EQ(std::string(small_site_deck()), test::read_file(example("small-site") / "KEM.INP"));
}

// Every example and valid reference deck: KEM.INP -> site.toml -> KEM.INP gives the same
// deck and the same run, to the byte; and written afresh (without the cards as written)
// the same results file and the same report after its copy of the deck.
TEST(DeckCommand, RoundTripOfEveryDeckRunsByteIdentically) {
  std::vector<fs::path> decks = {example("small-site"), example("application-site"),
                                 example("climate-site")};
  for (const char* name : {"small_site", "small_site_every_year", "signed_zeros", "radon_house",
                           "climate_model", "farm_application", "many_nuclides"})
    decks.push_back(test::reference_case(name));
  for (const fs::path& from : decks) {
    const std::string name = from.filename().string();
    SCOPED_TRACE(name);
    const fs::path original = copy_of(from, "deck-rt-" + name);
    const fs::path work = test::make_run_directory("deck-rt-toml-" + name);
    const fs::path toml = work / "site.toml";
    ASSERT_EQ(run_tool({"deck", "to-toml", original.string(), "--out", toml.string()}).status, 0);
    const fs::path converted = copy_of(from, "deck-rt-inp-" + name);
    fs::remove(converted / "KEM.INP");
    const auto to_inp = run_tool({"deck", "to-inp", toml.string(), converted.string()});
    ASSERT_EQ(to_inp.status, 0) << to_inp.err;
    EXPECT_EQ(test::read_file(converted / "KEM.INP"), test::read_file(original / "KEM.INP"));
    ASSERT_EQ(run_tool({"run", "-q", original.string()}).status, 0);
    ASSERT_EQ(run_tool({"run", "-q", converted.string()}).status, 0);
    for (const char* file : {"KEM.OUT", "KEM.GRP"})
      EXPECT_EQ(test::sha256sum(converted / file), test::sha256sum(original / file)) << file;

    // Afresh: the [as_written] table removed.
    std::string text = test::read_file(toml);
    text.erase(text.find("\n# The cards as they stood"));
    test::write_file(work / "fresh.toml", text + "\n");
    const fs::path fresh = copy_of(from, "deck-rt-fresh-" + name);
    fs::remove(fresh / "KEM.INP");
    ASSERT_EQ(run_tool({"deck", "to-inp", (work / "fresh.toml").string(), fresh.string()}).status,
              0);
    ASSERT_EQ(run_tool({"run", "-q", fresh.string()}).status, 0);
    EXPECT_EQ(test::sha256sum(fresh / "KEM.GRP"), test::sha256sum(original / "KEM.GRP"));
    EXPECT_EQ(report_after_deck_copy(fresh), report_after_deck_copy(original));
  }
}

TEST(DeckCommand, FromNothingToARunWithANuclideAddedAndOneRemoved) {
  const fs::path dir = test::make_run_directory("deck-new") / "my-site";
  const auto made = run_tool({"deck", "new", dir.string()});
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_TRUE(fs::exists(dir / "site.toml"));
  const std::string toml = test::read_file(dir / "site.toml");
  // Every value with its meaning: the wind speed's line gives its unit and what it is.
  EXPECT_NE(toml.find("wind_speed = 3.6"), std::string::npos);
  EXPECT_NE(toml.find("# m/s; "), std::string::npos);
  EXPECT_NE(toml.find("ILLUSTRATIVE VALUES"), std::string::npos);
  const auto checked = run_tool({"check", dir.string()});
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_NE(checked.out.find("deck OK"), std::string::npos);

  const auto added =
      run_tool({"deck", "add-nuclide", dir.string(), "TC-99", "--library", library().string()});
  ASSERT_EQ(added.status, 0) << added.err;
  const auto removed = run_tool({"deck", "remove-nuclide", dir.string(), "CO-60"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  const auto checked_toml = run_tool({"check", (dir / "site.toml").string()});
  EXPECT_EQ(checked_toml.status, 0) << checked_toml.out << checked_toml.err;
  EXPECT_NE(checked_toml.out.find("(SR-90, CS-137, RA-226, NI-63, TC-99)"), std::string::npos)
      << checked_toml.out;

  const auto ran = run_tool({"run", (dir / "site.toml").string()});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.out.find("5 nuclides"), std::string::npos) << ran.out;
  const std::vector<std::string> deck = test::lines_of(test::read_file(dir / "KEM.INP"));
  ASSERT_EQ(deck.size(), 28u + 8u * 5u);
  EXPECT_EQ(deck[1].substr(5, 5), "    5");
  for (const std::size_t line : {32u, 33u + 12u, 33u + 15u + 16u})  // A, B1, C1 of nuclide 5
    EXPECT_EQ(deck[line].substr(0, 8), "TC-99   ") << line + 1;
  EXPECT_TRUE(fs::exists(dir / "KEM.GRP"));
}

TEST(DeckCommand, NothingIsOverwrittenWithoutForceAndAHandWrittenDeckNever) {
  const fs::path dir = copy_of(example("small-site"), "deck-refusals");
  const fs::path toml = dir / "site.toml";
  ASSERT_EQ(run_tool({"deck", "to-toml", dir.string(), "--out", toml.string()}).status, 0);
  const std::string hand_written = test::read_file(dir / "KEM.INP");
  struct Row {
    int line;
    std::vector<std::string> args;
    int status;
    std::string err;  // the start of the message on standard error
  };
  const Row rows[] = {
      {__LINE__,
       {"deck", "to-toml", dir.string(), "--out", toml.string()},
       2,
       "kem deck to-toml: " + toml.string() + " exists; give --force to replace it"},
      {__LINE__,
       {"deck", "to-inp", toml.string(), dir.string()},
       2,
       "kem deck to-inp: " + (dir / "KEM.INP").string() + " exists; give --force to replace it"},
      {__LINE__,
       {"deck", "new", dir.string()},
       2,
       "kem deck new: " + toml.string() + " exists; give --force to replace it"},
      {__LINE__,
       {"deck", "to-toml", test::reference_case("bad_number").string()},
       2,
       (test::reference_case("bad_number") / "KEM.INP").string() +
           ": line 32, columns 21-30: nuclide card B2 of nuclide 1, field kd_waste: cannot read"},
      {__LINE__,
       {"deck", "to-toml", test::reference_case("bad_count").string()},
       2,
       (test::reference_case("bad_count") / "KEM.INP").string() +
           ": line 2, columns 6-10: card 2, field nuclide_count: 0 nuclides"},
      {__LINE__,
       {"run", (dir / "KEM.INP").string()},
       2,
       "kem run: " + (dir / "KEM.INP").string() + " is neither a run directory nor a TOML deck"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const auto r = run_tool(row.args);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.err.substr(0, row.err.size()), row.err);
  }
  // An edited site.toml beside a KEM.INP it was not written from: the run is refused and
  // the hand-written deck stays.
  std::string text = test::read_file(toml);
  text.replace(text.find("wind_speed = 3.6"), 16, "wind_speed = 4.5");
  test::write_file(toml, text);
  const auto refused = run_tool({"run", toml.string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("was not written from site.toml"), std::string::npos) << refused.err;
  EXPECT_EQ(test::read_file(dir / "KEM.INP"), hand_written);
  // Once written from it (--force), the deck follows the TOML file's edits.
  ASSERT_EQ(run_tool({"deck", "to-inp", toml.string(), dir.string(), "--force"}).status, 0);
  text.replace(text.find("wind_speed = 4.5"), 16, "wind_speed = 5.0");
  test::write_file(toml, text);
  const auto ran = run_tool({"check", toml.string()});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(test::read_file(dir / "KEM.INP").substr(0, 100), hand_written.substr(0, 100));
  EXPECT_NE(test::read_file(dir / "KEM.INP"), hand_written);
  // A hand edit of that KEM.INP makes it hand-written again.
  test::write_file(dir / "KEM.INP", hand_written);
  EXPECT_EQ(run_tool({"check", toml.string()}).status, 2);
  EXPECT_EQ(test::read_file(dir / "KEM.INP"), hand_written);
}

// An edit of a site.toml whose KEM.INP has been edited by hand since would lose that
// edit: refused, and both files stay as they were.
TEST(DeckCommand, ANuclideEditNeverLosesAHandEditOfTheKemInpBesideTheToml) {
  const fs::path dir = test::make_run_directory("deck-edit-hand");
  ASSERT_EQ(run_tool({"deck", "new", dir.string()}).status, 0);
  std::string deck = test::read_file(dir / "KEM.INP");
  deck.replace(0, 6, "MY OWN");
  test::write_file(dir / "KEM.INP", deck);
  const std::string toml = test::read_file(dir / "site.toml");
  const auto r =
      run_tool({"deck", "add-nuclide", dir.string(), "TC-99", "--library", library().string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("was not written from site.toml (or has been edited since)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(test::read_file(dir / "KEM.INP"), deck);
  EXPECT_EQ(test::read_file(dir / "site.toml"), toml);
}

TEST(DeckCommand, ANuclideEditThatWouldBreakTheDeckIsRefusedAndLeavesItAsItWas) {
  const fs::path dir = copy_of(example("small-site"), "deck-edit-refusals");
  std::vector<std::string> lines = test::lines_of(test::read_file(dir / "KEM.INP"));
  const auto joined = [](const std::vector<std::string>& ls) {
    std::string t;
    for (const std::string& l : ls) t += l + "\n";
    return t;
  };
  struct Row {
    int line;
    std::string deck;
    std::vector<std::string> args;
    std::string err;
  };
  std::vector<std::string> negative_wind = lines;
  negative_wind[16].replace(10, 10, "      -4.0");  // card 17, wind_speed
  const Row rows[] = {
      {__LINE__,
       joined(lines),
       {"add-nuclide", "CS-137", "--library", library().string()},
       "kem deck add-nuclide: the deck holds CS-137 already"},
      {__LINE__,
       joined(lines),
       {"add-nuclide", "tc-99", "--library", library().string()},
       "kem deck add-nuclide: " + library().string() +
           " holds no nuclide tc-99 (names are compared as written: did you mean TC-99?)"},
      {__LINE__,
       joined(lines),
       {"remove-nuclide", "SM-151"},
       "kem deck remove-nuclide: the deck holds no nuclide SM-151"},
      {__LINE__,
       joined(negative_wind),
       {"add-nuclide", "TC-99", "--library", library().string()},
       "kem deck add-nuclide: the deck would have 1 problem; "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    test::write_file(dir / "KEM.INP", row.deck);
    std::vector<std::string> args = {"deck", row.args[0], dir.string()};
    args.insert(args.end(), row.args.begin() + 1, row.args.end());
    const auto r = run_tool(args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err.substr(0, row.err.size()), row.err);
    EXPECT_EQ(test::read_file(dir / "KEM.INP"), row.deck);
  }
}

}  // namespace
}  // namespace kem::app
