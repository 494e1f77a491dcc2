#pragma once
// Decks for the tests, built from named values: a small complete deck whose fields are
// set by their names, and nuclides whose eight cards are written from their values.
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
