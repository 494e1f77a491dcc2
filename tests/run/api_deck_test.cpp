// Deck fields by name through the library's API: what a get gives, what a set writes in
// the columns and reads back, and the values a set refuses, naming the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "deck/deck_content.h"
#include "deck/deck_toml.h"
#include "kem/kem.h"
#include "support/test_support.h"

namespace kem {
namespace {

Deck small_site() {
  return Deck::read(test::reference_case("small_site") / "KEM.INP");
}

TEST(ApiDeck, GetGivesTheValueAsReadWithItsUnit) {
  const Deck deck = small_site();
  const FieldValue conductivity = deck.get("hydraulic_conductivity");
  EXPECT_EQ(std::get<double>(conductivity.value), static_cast<double>(4.5f));
  EXPECT_EQ(conductivity.unit, "m/yr");
  EXPECT_EQ(conductivity.text, "       4.5");
  const FieldValue kd = deck.get("kd_aquifer", "SR-90");
  EXPECT_EQ(std::get<double>(kd.value), 8.0);
  EXPECT_EQ(kd.unit, "mL/g");
  EXPECT_EQ(std::get<int>(deck.get("nuclide_count").value), 3);
  EXPECT_EQ(deck.nuclides(), (std::vector<std::string>{"CO-60", "SR-90", "TC-99"}));
}

TEST(ApiDeck, SetWritesTheShortestTextThatReadsBackExactly) {
  struct Case {
    int line;
    std::string field;
    std::string nuclide;  // "" for a run-wide field
    FieldSetting value;
    std::string text;  // the field's columns afterwards
  };
  const Case cases[] = {
      {__LINE__, "hydraulic_conductivity", "", 0.1, "       0.1"},
      {__LINE__, "hydraulic_conductivity", "", 12, "        12"},
      {__LINE__, "hydraulic_conductivity", "", 1.0e-7, "      1E-7"},
      // The float nearest 123456789 is 123456792; its shortest spelling reads back to it.
      {__LINE__, "hydraulic_conductivity", "", 123456789.0, " 123456790"},
      {__LINE__, "kd_aquifer", "TC-99", 0.35, "      0.35"},
      {__LINE__, "simulation_years", "", 500, "  500"},
      {__LINE__, "simulation_years", "", 40.0, "   40"},
      {__LINE__, "nuclide_name", "TC-99", std::string("TC-99M"), "TC-99M  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line);
    Deck deck = small_site();
    const std::string before = deck.text();
    if (c.nuclide.empty()) {
      deck.set(c.field, c.value);
      EXPECT_EQ(deck.get(c.field).text, c.text);
    } else {
      deck.set(c.field, c.nuclide, c.value);
      const std::string name = c.field == "nuclide_name" ? "TC-99M" : c.nuclide;
      EXPECT_EQ(deck.get(c.field, name).text, c.text);
    }
    // A real reads back as the float nearest the value; nothing else of the deck moved.
    if (const double* d = std::get_if<double>(&c.value); d && c.field != "simulation_years") {
      const FieldValue back = c.nuclide.empty() ? deck.get(c.field) : deck.get(c.field, c.nuclide);
      EXPECT_EQ(std::get<double>(back.value), static_cast<double>(static_cast<float>(*d)));
    }
    EXPECT_EQ(deck.text().size(), before.size());
  }
}

TEST(ApiDeck, SetKeepsLineEndsAndPadsAShortLine) {
  Deck deck = Deck::from_text("TITLE\r\n   20    3\r\n");
  deck.set("report_interval", 5);
  EXPECT_EQ(deck.text().substr(0, 7), "TITLE\r\n");
  EXPECT_EQ(deck.get("report_interval").text, "    5");
  EXPECT_EQ(deck.text().substr(deck.text().size() - 2), "\r\n");
  EXPECT_EQ(std::get<int>(deck.get("simulation_years").value), 20);
}

TEST(ApiDeck, RefusalsNameTheFieldAndLeaveTheDeckAsItWas) {
  struct Case {
    int line;
    std::string field;
    std::string nuclide;
    FieldSetting value;
    std::string says;  // part of the message
  };
  const Case cases[] = {
      {__LINE__, "hydraulic_conductivity", "", 3.4028234e38, "needs"},
      {__LINE__, "hydraulic_conductivity", "", 1.0e300, "not a finite"},
      {__LINE__, "hydraulic_conductivity", "", std::string("fast"), "text"},
      {__LINE__, "simulation_years", "", 2.5, "cannot hold 2.5"},
      {__LINE__, "simulation_years", "", 123456, "needs"},
      {__LINE__, "hydraulic_conductivity", "SR-90", 1.0, "run-wide field"},
      {__LINE__, "kd_aquifer", "", 1.0, "with a nuclide"},
      {__LINE__, "kd_aquifer", "U-238", 1.0, "no nuclide \"U-238\""},
      {__LINE__, "application_rate", "SR-90", 1.0, "inventory mode"},
      {__LINE__, "hydraulic_conductivty", "", 1.0, "no deck field is named"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line);
    Deck deck = small_site();
    const std::string before = deck.text();
    try {
      if (c.nuclide.empty()) {
        deck.set(c.field, c.value);
      } else {
        deck.set(c.field, c.nuclide, c.value);
      }
      ADD_FAILURE() << "accepted";
    } catch (const DeckError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      if (c.says != "no deck field is named") {
        EXPECT_EQ(e.diagnostic.field, c.field);
        EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(deck.text(), before);
  }
}

TEST(ApiDeck, UnreadableFieldIsADeckErrorAtItsPlace) {
  Deck deck = small_site();
  std::string text = deck.text();
  const std::size_t at = text.find("       4.5");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 10, "      4.5x");
  try {
    (void)Deck::from_text(text).get("hydraulic_conductivity");
    ADD_FAILURE() << "read";
  } catch (const DeckError& e) {
    EXPECT_EQ(e.diagnostic.line, 13);
    EXPECT_EQ(e.diagnostic.first_column, 21);
    EXPECT_EQ(e.diagnostic.last_column, 30);
    EXPECT_EQ(e.diagnostic.card, "card 13");
  }
}

TEST(ApiDeck, ReadNamesTheMissingFile) {
  try {
    (void)Deck::read(test::make_run_directory("api-no-deck"));
    ADD_FAILURE() << "read";
  } catch (const DeckError& e) {
    EXPECT_NE(std::string(e.what()).find("KEM.INP"), std::string::npos) << e.what();
  }
}

// The named-field deck of the small site, as `kem deck to-toml` writes it, is the same
// deck; a misspelt key is refused at its line (the field it misses, or the key it has).
TEST(ApiDeck, TomlDeckIsTheDeckItNames) {
  const Deck deck = small_site();
  const std::string toml = deck_toml_text(read_deck_content(deck.text(), "KEM.INP"));
  const Deck from_toml = Deck::from_toml(toml, "site.toml");
  EXPECT_EQ(from_toml.text(), deck.text());
  // Without the cards as written, every field is spelled anew and reads the same.
  DeckTomlOptions bare;
  bare.as_written = false;
  const Deck spelled =
      Deck::from_toml(deck_toml_text(read_deck_content(deck.text(), "KEM.INP"), bare));
  for (const char* field : {"hydraulic_conductivity", "simulation_years", "run_title"}) {
    SCOPED_TRACE(field);
    EXPECT_TRUE(spelled.get(field).value == deck.get(field).value);
  }
  EXPECT_TRUE(spelled.get("kd_aquifer", "SR-90").value == deck.get("kd_aquifer", "SR-90").value);

  const std::size_t at = toml.find("hydraulic_conductivity");
  ASSERT_NE(at, std::string::npos);
  std::string misspelt = toml;
  misspelt.replace(at, std::string("hydraulic_conductivity").size(), "hydraulic_conductivty");
  try {
    (void)Deck::from_toml(misspelt, "site.toml");
    ADD_FAILURE() << "read";
  } catch (const DeckError& e) {
    EXPECT_EQ(e.diagnostic.file, "site.toml");
    EXPECT_GT(e.diagnostic.line, 0);
    EXPECT_NE(std::string(e.what()).find("hydraulic_conductiv"), std::string::npos) << e.what();
  }
}

// The deck check through the API: a problem at its field and nuclide, a warning apart from
// it, and nothing at all for a deck fit to run.
TEST(ApiDeck, CheckGivesEachProblemAndWarningAtItsPlace) {
  EXPECT_TRUE(small_site().check().empty());
  Deck deck = small_site();
  deck.set("length_parallel", -5.0);
  deck.set("decay_constant", "CO-60", 150.0);
  const std::vector<Diagnostic> found = deck.check();
  const auto problem = std::find_if(found.begin(), found.end(), [](const Diagnostic& d) {
    return d.severity == Severity::problem;
  });
  ASSERT_NE(problem, found.end());
  EXPECT_EQ(problem->field, "length_parallel");
  EXPECT_EQ(problem->line, 12);
  EXPECT_EQ(problem->first_column, 11);
  EXPECT_EQ(problem->last_column, 20);
  EXPECT_NE(problem->message.find("MUST BE POSITIVE"), std::string::npos) << problem->message;
  EXPECT_EQ(problem->message.find('"'), std::string::npos) << problem->message;
  const auto warning = std::find_if(found.begin(), found.end(), [](const Diagnostic& d) {
    return d.severity == Severity::warning;
  });
  ASSERT_NE(warning, found.end());
  EXPECT_EQ(warning->field, "decay_constant");
  EXPECT_EQ(warning->nuclide, "CO-60");
  // As kem check lists them.
  EXPECT_EQ(problem->text.rfind("KEM.INP: line 12, columns 11-20: ", 0), 0u) << problem->text;
}

// Every field of the table, got and set back to its own value on the small site, reads
// back the same value: no field's spelling loses a bit, and no set moves another field.
TEST(ApiDeck, EveryFieldSetToItsOwnValueReadsBackTheSame) {
  const Deck deck = small_site();
  int tried = 0;
  for (const FieldInfo& info : deck_field_table()) {
    SCOPED_TRACE(info.name);
    if (info.name == "nuclide_name") continue;  // renaming is a nuclide's own change
    // Card A of application mode, and fields that are not read, are not on this deck.
    if (info.card == "nuclide card A (application mode)" || info.edit.empty()) continue;
    const bool per_nuclide = info.per_nuclide;
    FieldValue before;
    try {
      before = per_nuclide ? deck.get(info.name, "SR-90") : deck.get(info.name);
    } catch (const DeckError& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    Deck copy = deck;
    if (per_nuclide) {
      copy.set(info.name, "SR-90", before.value);
    } else {
      copy.set(info.name, before.value);
    }
    const FieldValue after = per_nuclide ? copy.get(info.name, "SR-90") : copy.get(info.name);
    EXPECT_TRUE(after.value == before.value)
        << "\"" << before.text << "\" became \"" << after.text << "\"";
    EXPECT_EQ(after.unit, info.unit);
    // The deck is the same text: each value was written as the deck spells it, or in a
    // spelling of the same value.
    if (copy.text() != deck.text()) {
      EXPECT_EQ(copy.text().size(), deck.text().size());
      EXPECT_NE(after.text, before.text);  // the field's own columns are what changed
    }
    ++tried;
  }
  EXPECT_GT(tried, 150);
}

}  // namespace
}  // namespace kem
