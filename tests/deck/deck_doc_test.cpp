// The field tables of docs/deck-format.md are generated from the deck field table; this
// test fails when they are out of date. To regenerate them:
//   KEM_WRITE_DECK_DOC=1 build/tests/kem_tests_deck --gtest_filter='DeckDoc.*'
// (tools/gen-deck-doc.sh does that).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "deck/deck_fields.h"
#include "support/test_support.h"

namespace kem {
namespace {

// The path is built from the source directory given at compile time, so the test finds the
// document from any working directory, and regenerating changes the file in the source tree.
const std::filesystem::path kDoc =
    std::filesystem::path(KEM_SOURCE_DIR) / "docs" / "deck-format.md";
// The start marker is left open because the card tokens follow before its "-->", as in "<!--
// deck-fields 1 2 -->". The end marker does not contain this text, so a search for the next block
// cannot stop at it.
constexpr std::string_view kBegin = "<!-- deck-fields";
constexpr std::string_view kEnd = "<!-- end deck-fields -->";

// The token of a card in the markers: 1..28, A, A-application, B1..C4.
std::string card_token(const DeckCard& card) {
  if (card.nuclide_card == NuclideCard::none) return std::to_string(card.card);
  // Card A has two layouts, and the token of its own lets a marker ask for this one.
  if (card.nuclide_card == NuclideCard::a_application) return "A-application";
  return std::string(nuclide_card_label(card.nuclide_card));
}

std::string cell(std::string_view text) {
  std::string s;
  for (const char c : text) {
    // A bare "|" would end the cell and shift the rest of the row, so "a|b" is written as "a\|b".
    if (c == '|')
      s += "\\|";
    else
      s += c;
  }
  return s;
}

std::string render_card(const DeckCard& card) {
  std::ostringstream out;
  const std::string title =
      card.nuclide_card == NuclideCard::none
          ? "Card " + std::to_string(card.card)
          : "Nuclide card " + std::string(nuclide_card_label(card.nuclide_card));
  out << "**" << title << "** (" << card.subject << "), read with `" << card.format << "`:\n\n";
  out << "| Columns | Field | Edit | Unit | Values | Meaning | Then |\n";
  out << "|---|---|---|---|---|---|---|\n";
  for (const DeckField* f : fields_of_card(card)) {
    std::string edit(f->edit);
    // The scale factor is put in front as in a format: factor 1 and E11.4 give "1P,E11.4".
    if (f->scale_factor != 0) edit = std::to_string(f->scale_factor) + "P," + edit;
    out << "| " << f->first_column << "-" << f->last_column << " | `" << f->name << "` | " << edit
        << " | " << cell(f->unit) << " | " << domain_text(f->domain) << " | " << cell(f->meaning)
        << " | " << cell(f->after_read) << " |\n";
  }
  return out.str();
}

std::string render_block(const std::vector<std::string>& tokens) {
  std::string text;
  for (const std::string& token : tokens) {
    bool found = false;
    for (const DeckCard& card : deck_cards()) {
      if (card_token(card) != token) continue;
      // The tables come in the order of the tokens. The blank line between two cards ends the
      // first table, so the title of the next is not taken as one of its rows.
      if (!text.empty()) text += "\n";
      text += render_card(card);
      found = true;
    }
    // A mistyped token fails the test instead of silently dropping a table.
    if (!found) throw std::invalid_argument("no deck card " + token + " in a deck-fields marker");
  }
  return text;
}

struct Regenerated {
  std::string text;
  std::set<std::string> cards;  // the tokens of all markers
};

// The document with every block between a marker pair rendered anew.
Regenerated regenerate(const std::string& doc) {
  Regenerated r;
  std::size_t at = 0;
  while (true) {
    const std::size_t begin = doc.find(kBegin, at);
    if (begin == std::string::npos) break;
    const std::size_t marker_end = doc.find("-->", begin);
    const std::size_t end = doc.find(kEnd, marker_end);
    // One check after both searches is enough: when "-->" is missing, the search for the end
    // marker starts at npos and finds nothing either.
    if (marker_end == std::string::npos || end == std::string::npos)
      throw std::invalid_argument("unclosed deck-fields marker");
    std::istringstream marker(
        doc.substr(begin + kBegin.size(), marker_end - begin - kBegin.size()));
    std::vector<std::string> tokens;
    for (std::string token; marker >> token;) {
      tokens.push_back(token);
      r.cards.insert(token);
    }
    // Copies everything up to and including the three characters of "-->". The old block is
    // skipped, and the end marker is copied by the next pass or by the tail, since `at` stops in
    // front of it. Regenerating a fresh document therefore changes nothing.
    r.text += doc.substr(at, marker_end + 3 - at);
    r.text += "\n\n" + render_block(tokens) + "\n";
    at = end;
  }
  r.text += doc.substr(at);
  return r;
}

TEST(DeckDoc, FieldTablesAreUpToDateWithTheDeckFieldTable) {
  const std::string doc = test::read_file(kDoc);
  const Regenerated r = regenerate(doc);
  if (std::getenv("KEM_WRITE_DECK_DOC") != nullptr && r.text != doc) {
    test::write_file(kDoc, r.text);
    // Skipping leaves the test at once, so the comparison and the search for missing tables wait
    // for the next run. A document already up to date is not written and goes through both.
    GTEST_SKIP() << "wrote " << kDoc.string();
  }
  EXPECT_EQ(r.text, doc) << "docs/deck-format.md is out of date: run tools/gen-deck-doc.sh";
  // Every card of the deck has its table.
  for (const DeckCard& card : deck_cards())
    EXPECT_TRUE(r.cards.contains(card_token(card))) << "no table of card " << card_token(card);
}

TEST(DeckDoc, EveryFieldIsNamedInTheDocument) {
  const std::string doc = test::read_file(kDoc);
  for (const DeckField& f : deck_fields())
    EXPECT_NE(doc.find("`" + std::string(f.name) + "`"), std::string::npos) << f.name;
}

}  // namespace
}  // namespace kem
