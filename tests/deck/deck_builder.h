#pragma once
// Decks for the tests, built from named values: a small complete deck whose fields are
// set by their names, and nuclides whose eight cards are written from their values.
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"

namespace kem::test {

// One nuclide's cards, field by field, as the text that stands in the field.
struct TestNuclide {
  std::string name;                                // eight characters or fewer
  std::vector<std::string> inventory;              // block A: six inventories (or one rate)
  std::array<std::string, 5> properties;           // B1: decay, solubility, retentions, residual
  std::array<std::string, 4> kd;                   // B2
  std::array<std::string, 6> transfer;             // B3
  std::array<std::array<std::string, 4>, 3> risk;  // C1..C3, written in E11.4 fields
  std::array<std::string, 2> exposure;             // C4

  // Plausible values: 1.0E+08 Bq of absorbing material in each of the two layers.
  static TestNuclide plain(std::string_view name);
};

class DeckBuilder {
 public:
  // A complete inventory-mode deck of 28 run-wide cards without nuclides.
  DeckBuilder();

  // Sets a run-wide field by the name of the value it holds (the names of DeckValues,
  // and active_soil_depth); the text is placed right-justified in the field's columns.
  DeckBuilder& set(std::string_view field, std::string_view text);
  DeckBuilder& add(TestNuclide nuclide);
  // Records after the last card.
  DeckBuilder& append_line(std::string_view line);
  // The nuclide count of card 2 follows the nuclides added unless set here.
  DeckBuilder& nuclide_count(int n);

  std::string text() const;
  // The deck's records, one string per line, without line ends.
  std::vector<std::string> lines() const;

 private:
  std::array<std::string, 29> cards_;  // [1..28]
  std::vector<TestNuclide> nuclides_;
  std::vector<std::string> extra_;
  std::optional<int> count_;
};

// CO-60 and SR-90 with their own decay constants (ln 2 / half-life, as the nuclide library
// has them, so that kem check has no warning about them): block A on lines 29-30, block B
// on 31-36 (three cards each), block C on 37-44 (four cards each). `names` writes a name
// over the start of a line once the deck is built.
struct CoSrDeck {
  CoSrDeck() {
    co.properties[0] = "0.13149";
    sr.properties[0] = "0.024076";
  }
  DeckBuilder builder;
  TestNuclide co = TestNuclide::plain("CO-60");
  TestNuclide sr = TestNuclide::plain("SR-90");
  std::vector<std::pair<int, std::string>> names;  // line number and text
  std::string text() const {
    DeckBuilder b = builder;
    b.add(co).add(sr);
    std::vector<std::string> lines = b.lines();
    for (const auto& [line, name] : names)
      lines[static_cast<std::size_t>(line - 1)].replace(0, name.size(), name);
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t;
  }
};

// The result of reading a deck in-process.
struct DeckRun {
  DeckValues values;
  SlotTable slots;
  Layers layers;
  std::vector<std::string> report;  // report records without CR LF
  enum class Ending { read, fatal_stop, input_error } ending = Ending::read;
  std::string message;  // of the stop or the input error

  // The first report record that begins with `start` ("" when none).
  std::string line_starting(std::string_view start) const;
  // The index of the first record holding `text`, or -1.
  int find(std::string_view text) const;
};

// Writes the deck into a fresh directory and runs the deck reader and the values
// derived after it (occupancy factor and mass numbers) on it.
std::unique_ptr<DeckRun> read_deck(std::string_view deck_text, std::string_view directory);

}  // namespace kem::test
