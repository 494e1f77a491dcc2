// The nuclide library: the shipped file agrees with the model's half-lives and the example
// decks, and a library value a deck could not hold is refused when the library is read.
#include "deck/nuclide_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "deck/deck_edits.h"
#include "deck/nuclide_half_lives.h"
#include "records/errors.h"
#include "support/test_support.h"

namespace kem {
namespace {

namespace fs = std::filesystem;

// The path is built from KEM_SOURCE_DIR, so what is tested is the library in the source tree.
fs::path shipped_library() {
  return fs::path(KEM_SOURCE_DIR) / "data" / "nuclides" / "illustrative.toml";
}

NuclideLibrary read_shipped() {
  return read_nuclide_library(test::read_file(shipped_library()), "illustrative.toml");
}

TEST(NuclideLibrary, TheShippedFileHasTheModelsHalfLivesAndNamesTheirSource) {
  const std::string text = test::read_file(shipped_library());
  EXPECT_NE(text.find(std::string(half_life_source())), std::string::npos);
  EXPECT_NE(text.find("ILLUSTRATIVE"), std::string::npos);
  const NuclideLibrary library = read_shipped();
  ASSERT_FALSE(library.nuclides.empty());
  for (const LibraryNuclide& n : library.nuclides) {
    SCOPED_TRACE(n.name);
    const auto table = find_nuclide_half_life(n.name);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(n.half_life, table->half_life_years);
    EXPECT_EQ(n.sources.at("decay_constant"), "ln 2 / half_life, to five significant digits");
    // ln 2 / half-life to five significant digits.
    const double exact = std::log(2.0) / n.half_life;
    const double given = static_cast<double>(std::get<float>(n.values.at("decay_constant")));
    // Rounding to five significant digits moves a value by at most 5e-5 of itself. For CS-137, ln
    // 2 / 30.08 = 0.0230435 is given as 0.023043, off by about 4.6e-7 where 1.15e-6 is allowed.
    EXPECT_LE(std::fabs(given - exact), 5e-5 * exact);
    for (const DeckField* f : library_fields())
      EXPECT_FALSE(n.sources.at(std::string(f->name)).empty());
  }
}

// Every value but the decay constant is the example deck's (the first example holding the
// nuclide), read back bit for bit.
TEST(NuclideLibrary, TheShippedValuesAreThoseOfTheExampleDecks) {
  const NuclideLibrary library = read_shipped();
  int compared = 0;
  for (const char* example : {"small-site", "application-site", "climate-site"}) {
    const fs::path deck_path = fs::path(KEM_SOURCE_DIR) / "examples" / example / "KEM.INP";
    const DeckContent deck = read_deck_content(test::read_file(deck_path), "KEM.INP");
    for (const NuclideContent& n : deck.nuclides) {
      const LibraryNuclide* entry = library.find(n.name);
      ASSERT_NE(entry, nullptr) << n.name;
      // A nuclide can stand in several examples. The source text of kd_waste names the example the
      // entry was taken from, and the other decks are passed over.
      if (entry->sources.at("kd_waste").find(example) == std::string::npos) continue;
      SCOPED_TRACE(n.name);
      for (const DeckField* f : library_fields()) {
        if (f->name == "decay_constant") continue;
        // Both sides are floats read from decimal text, so equality holds only if the library
        // gives enough digits to reach the same float.
        EXPECT_EQ(std::get<float>(entry->values.at(std::string(f->name))),
                  std::get<float>(n.values.at(std::string(f->name))))
            << f->name;
        ++compared;
      }
    }
  }
  // The count guards the skip above: if the source text stopped naming its example, the loops
  // would compare nothing and still pass.
  EXPECT_EQ(compared, 10 * 28);  // ten nuclides, 28 values besides the decay constant
}

// A small library of one nuclide with one line replaced.
std::string one_nuclide_with(const std::string& line) {
  // The caller's line is put in after the generated fields, so an empty line gives a library that
  // reads without error. The decay constant is left out and is then derived from half_life.
  std::string text =
      "[library]\ntitle = \"test\"\n\n[[nuclide]]\nname = \"CS-137\"\n"
      "half_life = 30.08\n";
  for (const DeckField* f : library_fields())
    if (f->name != "decay_constant") text += std::string(f->name) + " = 0.5\n";
  // The line has to come before the [nuclide.source] header, because TOML assigns a key to the
  // table opened last. The default source stands for each field without one of its own.
  text += line + "\n[nuclide.source]\ndefault = \"test values\"\n";
  return text;
}

// Each row spoils one value of an otherwise readable library and expects an InputError: a value
// out of range, a NaN, a contradiction with the half-life, a number too long for its card columns,
// a wrong type or an unknown field.
TEST(NuclideLibrary, AValueOutsideItsFieldsDomainIsRefusedNamingFileNuclideAndField) {
  struct Row {
    int line;
    std::string replaced;  // a key of the library entry
    std::string value;
    std::string message;
  };
  const Row rows[] = {
      {__LINE__, "kd_waste", "-1.0",
       "nuclide CS-137, kd_waste = -1 lies outside the field's values (0 or more)"},
      {__LINE__, "air_retention", "1.5",
       "nuclide CS-137, air_retention = 1.5 lies outside the field's values (0 to 1)"},
      {__LINE__, "risk_factor_genetic_inhalation", "-2.0e-11",
       "nuclide CS-137, risk_factor_genetic_inhalation = -2e-11 lies outside the field's values (0 "
       "or more)"},
      {__LINE__, "meat_transfer", "nan",
       "nuclide CS-137, meat_transfer = nan lies outside the field's values (0 or more)"},
      // A half-life typed for the decay constant.
      {__LINE__, "decay_constant", "30.08",
       "nuclide CS-137, decay_constant = 30.08 disagrees with ln 2 / half_life = 0.0230435"},
      {__LINE__, "kd_surface", "1.23456789e-5",
       "nuclide CS-137, kd_surface: nuclide card B2, field kd_surface (columns 11-20, F10.0): "
       "1.2345679e-05 needs 12 columns"},
      {__LINE__, "kd_surface", "\"high\"", "nuclide CS-137, kd_surface: a number is expected"},
      {__LINE__, "inventory", "1.0", "nuclide CS-137: no field inventory in a library entry"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // These two keys are not among the generated 0.5 lines, so they are appended. The others must
    // be replaced in place, since TOML forbids the same key twice in a table.
    std::string text =
        one_nuclide_with(row.replaced == "decay_constant" || row.replaced == "inventory"
                             ? row.replaced + " = " + row.value
                             : "");
    // The line breaks on both sides make the match a whole line. The 6 added to the key's length
    // covers " = 0.5", so for kd_waste 8 + 6 = 14 characters are replaced.
    const auto at = text.find("\n" + row.replaced + " = 0.5\n");
    if (at != std::string::npos)
      text.replace(at + 1, row.replaced.size() + 6, row.replaced + " = " + row.value);
    try {
      (void)read_nuclide_library(text, "mylib.toml");
      ADD_FAILURE() << "read";
    } catch (const InputError& e) {
      EXPECT_EQ(e.file, "mylib.toml");
      EXPECT_GT(e.line, 4);
      EXPECT_EQ(e.reason.substr(0, row.message.size()), row.message);
    }
  }
}

TEST(NuclideLibrary, EveryValueHasASourceAndEveryNameOneEntry) {
  std::string no_source = one_nuclide_with("");
  no_source.erase(no_source.find("[nuclide.source]"));
  std::string twice = one_nuclide_with("");
  // The copy runs from the table header to the end, so the second entry has its own source table
  // and only the repeated name is at fault.
  twice += twice.substr(twice.find("[[nuclide]]"));
  struct Row {
    int line;
    std::string text;
    std::string message;
  };
  const Row rows[] = {
      {__LINE__, no_source, "nuclide CS-137, solubility has no source"},
      {__LINE__, twice, "nuclide CS-137 is given twice"},
      {__LINE__, "[[nuclide]]\nname = \"A-NAME-TOO-LONG\"\n",
       "a [[nuclide]] table needs a name of 1 to 8 characters"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    try {
      (void)read_nuclide_library(row.text, "mylib.toml");
      ADD_FAILURE() << "read";
    } catch (const InputError& e) {
      EXPECT_EQ(e.reason.substr(0, row.message.size()), row.message);
    }
  }
  // The same text unspoiled must read, which shows that the rows above fail for their own reason.
  const NuclideLibrary ok = read_nuclide_library(one_nuclide_with(""), "mylib.toml");
  EXPECT_EQ(std::get<float>(ok.nuclides[0].values.at("decay_constant")), 0.023043f);
}

// The deck edits refuse what the reader would refuse by the deck's structure.
TEST(DeckEdits, AnEditThatBreaksTheDecksStructureIsRefusedWithTheReason) {
  const NuclideLibrary library = read_shipped();
  const DeckContent small = read_deck_content(
      test::read_file(fs::path(KEM_SOURCE_DIR) / "examples" / "small-site" / "KEM.INP"), "K");
  // 40 nuclides with RA-226 among them: the radon group takes the last six slots.
  DeckContent forty = small;
  // A copy of a real entry, renamed before each addition, because a name the deck already holds is
  // refused. The number is the current count, which grows with every pass, so no name repeats.
  LibraryNuclide extra = *library.find("TC-99");
  while (forty.nuclides.size() < 40) {
    extra.name = "X-" + std::to_string(forty.nuclides.size());
    add_nuclide(forty, extra);
  }
  DeckContent one = small;
  while (one.nuclides.size() > 1) remove_nuclide(one, one.nuclides.back().name);
  struct Row {
    int line;
    DeckContent deck;
    bool add;
    std::string name;
    std::string message;
  };
  // An adding row needs a name the shipped library holds, as its entry is looked up and
  // dereferenced. Names are compared with their case: cs-137 is not CS-137.
  const Row rows[] = {
      {__LINE__, small, true, "CS-137", "the deck holds CS-137 already"},
      {__LINE__, forty, true, "TC-99",
       "a deck with a radon parent holds at most 40 nuclides (its radon group takes the last six "
       "slots); this edit would give 41"},
      {__LINE__, small, false, "TC-99", "the deck holds no nuclide TC-99"},
      {__LINE__, small, false, "cs-137", "the deck holds no nuclide cs-137"},
      {__LINE__, one, false, "CO-60",
       "CO-60 is the deck's only nuclide; a deck holds at least one"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckContent deck = row.deck;
    try {
      if (row.add)
        add_nuclide(deck, *library.find(row.name));
      else
        remove_nuclide(deck, row.name);
      ADD_FAILURE() << "edited";
    } catch (const DeckEditError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, row.message.size()), row.message);
    }
  }
}

// An addition goes to the end and a removal closes the gap, so the order of the other nuclides
// stays. Writing the deck as cards and reading it again also proves that the count and the card
// groups agree.
TEST(DeckEdits, AddedAndRemovedNuclidesMoveTheirEightCardsAndTheCount) {
  const NuclideLibrary library = read_shipped();
  DeckContent deck = read_deck_content(
      test::read_file(fs::path(KEM_SOURCE_DIR) / "examples" / "small-site" / "KEM.INP"), "K");
  add_nuclide(deck, *library.find("TC-99"));
  remove_nuclide(deck, "SR-90");
  const DeckContent back = read_deck_content(fixed_deck_text(deck), "K");
  ASSERT_EQ(back.nuclides.size(), 5u);
  EXPECT_EQ(std::get<int>(back.run_wide.at("nuclide_count")), 5);
  const char* names[] = {"CO-60", "CS-137", "RA-226", "NI-63", "TC-99"};
  for (std::size_t n = 0; n < 5; ++n) EXPECT_EQ(back.nuclides[n].name, names[n]);
  const NuclideContent& tc = back.nuclides[4];
  // A library entry has no inventory field, so an added nuclide starts with zero.
  EXPECT_EQ(std::get<float>(tc.values.at("absorbing_inventory_top")), 0.0f);
  EXPECT_EQ(std::get<float>(tc.values.at("kd_aquifer")),
            std::get<float>(library.find("TC-99")->values.at("kd_aquifer")));
  // The cards of the nuclides that stay are the ones they had.
  EXPECT_EQ(std::get<float>(back.nuclides[1].values.at("kd_waste")), 500.0f);
}

}  // namespace
}  // namespace kem
