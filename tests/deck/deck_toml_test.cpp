// The named-field deck: KEM.INP as TOML and back, over every example and reference deck,
// and the refusals of values and files that cannot make a deck.
#include "deck/deck_toml.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "deck/deck_content.h"
#include "records/errors.h"
#include "support/test_support.h"

namespace kem {
namespace {

namespace fs = std::filesystem;

// Every deck of the examples and every valid reference deck.
std::vector<fs::path> valid_decks() {
  std::vector<fs::path> decks;
  for (const char* name : {"small-site", "application-site", "climate-site"})
    decks.push_back(fs::path(KEM_SOURCE_DIR) / "examples" / name / "KEM.INP");
  // The reference cases bad_number and bad_count are left out on purpose: reading them throws, and
  // the round trip below needs decks that read.
  for (const char* name : {"small_site", "small_site_every_year", "signed_zeros", "radon_house",
                           "climate_model", "farm_application", "many_nuclides"})
    decks.push_back(test::reference_case(name) / "KEM.INP");
  return decks;
}

// Gives an empty string when the two maps agree and otherwise names the first field that differs,
// so a failed EXPECT_EQ against "" prints the culprit.
std::string same_fields(const FieldMap& a, const FieldMap& b) {
  // With equal sizes, finding every name of a in b proves that the two maps have the same names,
  // so b need not be walked as well.
  if (a.size() != b.size()) return "different numbers of fields";
  for (const auto& [name, value] : a) {
    const auto it = b.find(name);
    if (it == b.end()) return name + " missing";
    // Floats are compared by their bits: == would take -0.0 for 0.0, and would call a NaN
    // different from itself. If b holds another type under the name, y is null and the field
    // counts as different.
    if (const float* x = std::get_if<float>(&value)) {
      const float* y = std::get_if<float>(&it->second);
      if (y == nullptr || std::bit_cast<std::uint32_t>(*x) != std::bit_cast<std::uint32_t>(*y))
        return name + " differs";
    } else if (value != it->second) {
      return name + " differs";
    }
  }
  return "";
}

// Compares names and values alone, not the cards as written, so it also serves for a deck whose
// cards were written afresh.
void expect_same_values(const DeckContent& a, const DeckContent& b) {
  EXPECT_EQ(same_fields(a.run_wide, b.run_wide), "");
  // The loop indexes b by a's count, so a difference in size has to stop here. ASSERT returns from
  // this helper only; the calling test goes on with its next check.
  ASSERT_EQ(a.nuclides.size(), b.nuclides.size());
  for (std::size_t n = 0; n < a.nuclides.size(); ++n) {
    SCOPED_TRACE(a.nuclides[n].name);
    EXPECT_EQ(a.nuclides[n].name, b.nuclides[n].name);
    EXPECT_EQ(same_fields(a.nuclides[n].values, b.nuclides[n].values), "");
  }
}

// Each deck takes two ways through TOML: with its cards as written, where the text must return
// unchanged, and without them, where spacing and spelling may change but no value may. The second
// way is then repeated to show that writing afresh is stable.
TEST(DeckToml, EveryDeckComesBackAsTheSameTextAndTheSameValues) {
  for (const fs::path& path : valid_decks()) {
    SCOPED_TRACE(path.string());
    const std::string original = test::read_file(path);
    const DeckContent deck = read_deck_content(original, "KEM.INP");
    const std::string toml = deck_toml_text(deck);
    const DeckContent back = deck_from_toml(toml, "site.toml");
    expect_same_values(deck, back);
    // The cards as written come back as they stood: the same KEM.INP, byte for byte.
    EXPECT_EQ(fixed_deck_text(back), original);
    // Without them every card is written afresh and reads to the same values bit for bit.
    DeckTomlOptions fresh;
    // Leaves the [as_written] table out of the TOML, so that the cards can be rebuilt from the
    // named values alone.
    fresh.as_written = false;
    const std::string fresh_toml = deck_toml_text(deck, fresh);
    EXPECT_EQ(fresh_toml.find("[as_written]"), std::string::npos);
    const std::string rewritten = fixed_deck_text(deck_from_toml(fresh_toml, "site.toml"));
    expect_same_values(deck, read_deck_content(rewritten, "KEM.INP"));
    // And written afresh once more it is the same text: the spelling is settled.
    EXPECT_EQ(fixed_deck_text(deck_from_toml(
                  deck_toml_text(read_deck_content(rewritten, "KEM.INP"), fresh), "site.toml")),
              rewritten);
  }
}

// The change is made after a trip through TOML, so the deck holds the old cards beside a value
// that no longer matches one of them. The writer has to notice this card by card: keeping the old
// card would lose the new value, and rewriting all of them would disturb the other lines.
TEST(DeckToml, ACardChangedInTheTomlIsWrittenAfreshAndTheOthersAsTheyStood) {
  const std::string original =
      test::read_file(fs::path(KEM_SOURCE_DIR) / "examples" / "small-site" / "KEM.INP");
  DeckContent deck = deck_from_toml(deck_toml_text(read_deck_content(original, "KEM.INP")), "t");
  // The name must be spelt as in the field table, since operator[] would add an unknown name to
  // the map instead of failing. 3.5 is exact in binary, so the check at the end can ask for
  // equality.
  deck.run_wide["wind_speed"] = 3.5f;
  const std::vector<std::string> before = test::lines_of(original);
  const std::vector<std::string> after = test::lines_of(fixed_deck_text(deck));
  // Both vectors are indexed by the same i below, so a line gained or lost must end the test here.
  ASSERT_EQ(before.size(), after.size());
  const int wind_card = deck_field("wind_speed").card;
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i + 1);
    // Cards count from 1 and the vector from 0. For this run-wide card the card number is also the
    // line number in the deck.
    if (static_cast<int>(i) + 1 == wind_card)
      EXPECT_NE(before[i], after[i]);
    else
      EXPECT_EQ(before[i], after[i]);
  }
  EXPECT_EQ(std::get<float>(read_deck_content(fixed_deck_text(deck), "K").run_wide["wind_speed"]),
            3.5f);
}

// A value typed with the field's own rules (no exponent under 1P) may have no spelling as
// written in its columns: its card as written brings it back; without the card it is
// refused, naming the field.
TEST(DeckToml, AValueOnlyItsCardAsWrittenCanHoldComesBackWithItsCard) {
  const std::string original =
      test::read_file(fs::path(KEM_SOURCE_DIR) / "examples" / "small-site" / "KEM.INP");
  std::vector<std::string> lines = test::lines_of(original);
  lines[48].replace(11, 11, "  2.2100002");  // card C1 of CO-60: 0.22100002 under 1P
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  const DeckContent deck = read_deck_content(text, "KEM.INP");
  EXPECT_EQ(std::get<float>(deck.nuclides[0].values.at("risk_factor_fatal_cancer_ingestion")),
            0.22100002f);
  EXPECT_EQ(fixed_deck_text(deck_from_toml(deck_toml_text(deck), "site.toml")), text);
  DeckTomlOptions fresh;
  fresh.as_written = false;
  try {
    (void)deck_from_toml(deck_toml_text(deck, fresh), "site.toml");
    // Reached only if nothing was thrown. The same line in the tests below keeps a refusal that
    // has stopped working from passing unnoticed.
    ADD_FAILURE() << "read";
  } catch (const InputError& e) {
    EXPECT_EQ(e.reason,
              "[[nuclide]] 1 (CO-60) risk_factor_fatal_cancer_ingestion: nuclide card C1, field "
              "risk_factor_fatal_cancer_ingestion (columns 12-22, E11.4): 0.22100002 needs 12 "
              "columns to be written exactly; the field has 11");
  }
}

TEST(DeckToml, AnInvalidReferenceDeckIsRefusedNamingLineColumnsAndField) {
  struct Row {
    int line;
    const char* deck;
    const char* message;
  };
  const Row rows[] = {
      {__LINE__, "bad_number",
       "KEM.INP: line 32, columns 21-30: nuclide card B2 of nuclide 1, field kd_waste: cannot read "
       "\"40O.\" as a number"},
      {__LINE__, "bad_count",
       "KEM.INP: line 2, columns 6-10: card 2, field nuclide_count: 0 nuclides; a deck holds 1 to "
       "46"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const std::string text = test::read_file(test::reference_case(row.deck) / "KEM.INP");
    try {
      (void)read_deck_content(text, "KEM.INP");
      ADD_FAILURE() << "read";
    } catch (const InputError& e) {
      // The whole of what() is compared, with the file name, line and columns in front; the TOML
      // tests further down look at the reason and check file and line separately, if at all.
      EXPECT_EQ(std::string(e.what()), row.message);
    }
  }
}

TEST(DeckToml, ADeckThatEndsEarlyOrNamesANuclideTwoWaysIsRefused) {
  const std::string original =
      test::read_file(fs::path(KEM_SOURCE_DIR) / "examples" / "small-site" / "KEM.INP");
  std::vector<std::string> lines = test::lines_of(original);
  const auto joined = [](const std::vector<std::string>& ls) {
    std::string t;
    for (const std::string& l : ls) t += l + "\n";
    return t;
  };
  struct Row {
    int line;
    std::string text;
    std::string message;
  };
  std::vector<std::string> short_deck(lines.begin(), lines.end() - 1);
  std::vector<std::string> renamed = lines;
  renamed[28 + 5 + 3 * 1 + 1].replace(0, 8, "CS-137  ");  // card B2 of SR-90
  const Row rows[] = {
      {__LINE__, joined(short_deck), "KEM.INP: line 68: the deck ends before card C4"},
      {__LINE__, joined(renamed),
       "KEM.INP: line 38, columns 1-8: nuclide card B2 of nuclide 2 names \"CS-137\" where its "
       "inventory card (line 30) names \"SR-90\"; the cards of a nuclide give one name"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    try {
      (void)read_deck_content(row.text, "KEM.INP");
      ADD_FAILURE() << "read";
    } catch (const InputError& e) {
      // Only the start is compared, so a row may give as much of the message as matters to it. A
      // message shorter than the row's still fails.
      EXPECT_EQ(std::string(e.what()).substr(0, row.message.size()), row.message);
    }
  }
}

// The small site's TOML with the line of one key replaced.
std::string small_site_toml_with(const std::string& key, const std::string& value) {
  const std::string original =
      test::read_file(fs::path(KEM_SOURCE_DIR) / "examples" / "small-site" / "KEM.INP");
  DeckTomlOptions options;
  options.as_written = false;
  std::string toml = deck_toml_text(read_deck_content(original, "KEM.INP"), options);
  // The newline in front ties the match to the start of a line, so a key that merely ends in the
  // same letters is not taken. The first match wins: for a nuclide's field that is the first
  // table, which is why the expected messages name CO-60.
  const auto at = toml.find("\n" + key + " = ");
  EXPECT_NE(at, std::string::npos) << key;
  const auto end = toml.find('\n', at + 1);
  // The value goes in as raw TOML between the two newlines, which both stay. A text therefore
  // brings its own quotes, and a value with a line break in it adds a further key to the same
  // table.
  toml.replace(at + 1, end - at - 1, key + " = " + value);
  return toml;
}

TEST(DeckToml, AValueThatCannotBeWrittenExactlyInItsColumnsIsRefusedNamingTheField) {
  struct Row {
    int line;
    std::string key;
    std::string value;
    std::string message;  // the message after "site.toml: line N: "
  };
  // The messages quote the value as held in single precision, so 1.23456789e-10 appears as
  // 1.2345679e-10. 1e39 is above the largest float, about 3.4e38, and is refused before any card
  // or column comes into it.
  const Row rows[] = {
      // Too many digits for ten columns.
      {__LINE__, "length_parallel", "1.2345678e-5",
       "[site] length_parallel: card 12, field length_parallel (columns 11-20, F10.0): "
       "1.2345678e-05 needs 12 columns to be written exactly; the field has 10"},
      {__LINE__, "risk_factor_fatal_cancer_ingestion", "1.23456789e-10",
       "[[nuclide]] 1 (CO-60) risk_factor_fatal_cancer_ingestion: nuclide card C1, field "
       "risk_factor_fatal_cancer_ingestion (columns 12-22, E11.4): 1.2345679e-10 needs 13 columns "
       "to be written exactly; the field has 11"},
      // Too large for the width of an integer field.
      {__LINE__, "simulation_years", "123456",
       "[control_integers] simulation_years: card 2, field simulation_years (columns 1-5, I5): "
       "123456 needs 6 columns to be written exactly; the field has 5"},
      // Negative where the width has no room for the sign.
      {__LINE__, "release_end_year", "-12345",
       "[release_schedule] release_end_year: card 3, field release_end_year (columns 11-15, I5): "
       "-12345 needs 6 columns to be written exactly; the field has 5"},
      // (0.012345678 fits ten columns as .012345678; its negative does not.)
      {__LINE__, "wind_speed", "-0.012345678",
       "[atmosphere] wind_speed: card 17, field wind_speed (columns 11-20, F10.0): -0.012345678 "
       "needs 11 columns to be written exactly; the field has 10"},
      // Not a number a deck holds.
      {__LINE__, "wind_speed", "nan",
       "[atmosphere] wind_speed: card 17, field wind_speed (columns 11-20, F10.0): nan is not a "
       "finite number"},
      {__LINE__, "kd_waste", "inf",
       "[[nuclide]] 1 (CO-60) kd_waste: nuclide card B2, field kd_waste (columns 21-30, F10.0): "
       "inf "
       "is not a finite number"},
      {__LINE__, "wind_speed", "1e39",
       "[atmosphere] wind_speed: 1e+39 lies outside single precision"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    try {
      (void)deck_from_toml(small_site_toml_with(row.key, row.value), "site.toml");
      ADD_FAILURE() << "read";
    } catch (const InputError& e) {
      EXPECT_EQ(e.file, "site.toml");
      // The line depends on where the key falls in the generated TOML, so the test asks only that
      // one is given.
      EXPECT_GT(e.line, 0);
      EXPECT_EQ(e.reason.substr(0, row.message.size()), row.message);
    }
  }
}

TEST(DeckToml, AFileThatIsNoDeckIsRefusedWithWhatToWrite) {
  struct Row {
    int line;
    std::string key;
    std::string value;
    std::string message;
  };
  // Each row breaks one rule and leaves the rest of the deck valid. A count of 4 is within the
  // permitted 1 to 46 and fails only against the five tables; the title has 90 characters for 80
  // columns.
  const Row rows[] = {
      {__LINE__, "nuclide_count", "4",
       "[control_integers] nuclide_count = 4, but 5 [[nuclide]] tables follow (CO-60, SR-90, "
       "CS-137, RA-226, NI-63)"},
      {__LINE__, "wind_speed", "\"3.6\"", "[atmosphere] wind_speed: a number is expected"},
      {__LINE__, "simulation_years", "100.5",
       "[control_integers] simulation_years: a whole number is expected"},
      {__LINE__, "run_title", "42", "[title] run_title: a text is expected (in quotes)"},
      // A field in the wrong table, and a misspelt one.
      {__LINE__, "wind_speed", "3.6\nlength_parallel = 40.0",
       "[atmosphere] has no field length_parallel; it belongs in [site]"},
      {__LINE__, "wind_speed", "3.6\nwind_sped = 3.6", "[atmosphere] has no field wind_sped"},
      {__LINE__, "kd_waste", "150.0\napplication_rate = 1.0",
       "[[nuclide]] 1 (CO-60): application_rate is a field of application mode"},
      {__LINE__, "run_title",
       "\"A TITLE LONGER THAN EIGHTY COLUMNS, WHICH THE TITLE CARD CANNOT "
       "HOLD IN ITS EIGHTY COLUMNS\"",
       "[title] run_title: card 1, field run_title (columns 1-80, A80): \"A TITLE"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    try {
      (void)deck_from_toml(small_site_toml_with(row.key, row.value), "site.toml");
      ADD_FAILURE() << "read";
    } catch (const InputError& e) {
      EXPECT_EQ(e.reason.substr(0, row.message.size()), row.message);
    }
  }
}

TEST(DeckToml, AMissingFieldIsNamedWithItsCardAndColumns) {
  std::string toml = small_site_toml_with("wind_speed", "3.6");
  const auto at = toml.find("\nwind_speed = ");
  // The count runs from the first letter of the key through its closing newline, so the whole line
  // goes and no blank line is left behind.
  toml.erase(at + 1, toml.find('\n', at + 1) - at);
  try {
    (void)deck_from_toml(toml, "site.toml");
    ADD_FAILURE() << "read";
  } catch (const InputError& e) {
    // The 50 characters end just after "columns 11", the first column of the field.
    EXPECT_EQ(e.reason.substr(0, 50), "[atmosphere] lacks wind_speed (card 17, columns 11");
  }
  // A TOML syntax error names its line.
  try {
    (void)deck_from_toml("[site]\nlength_parallel = = 3\n", "site.toml");
    ADD_FAILURE() << "read";
  } catch (const InputError& e) {
    EXPECT_EQ(e.line, 2);
  }
}

TEST(DeckToml, TextsKeepTheirLatin1BytesThroughUtf8) {
  const std::string original =
      test::read_file(fs::path(KEM_SOURCE_DIR) / "examples" / "small-site" / "KEM.INP");
  DeckContent deck = read_deck_content(original, "KEM.INP");
  // \xC9 is one Latin-1 byte and would not be valid UTF-8 as it stands. The quotes and the tab are
  // characters that a quoted TOML text must escape.
  deck.run_wide["comment_card_5"] = std::string("CAF\xC9 \"DU\" PARC\tB");
  const std::string toml = deck_toml_text(deck);
  EXPECT_NE(toml.find("comment_card_5 = \"CAF\xC3\x89 \\\"DU\\\" PARC\\u0009B\""),
            std::string::npos);
  EXPECT_EQ(std::get<std::string>(deck_from_toml(toml, "t").run_wide.at("comment_card_5")),
            "CAF\xC9 \"DU\" PARC\tB");
}

}  // namespace
}  // namespace kem
