#pragma once
// The reader of the results file KEM.GRP: its text split into the typed tables of
// kem/results.h. The file holds numbers only; the layout, from the deck the run read,
// fixes how many values each block holds and labels the rows.
#include <string>
#include <string_view>
#include <vector>

#include "deck/deck_values.h"
#include "deck/slot_table.h"
#include "kem/results.h"

namespace kem {

struct ResultsLayout {
  std::vector<std::string> nuclides;  // slots 1..N as UTF-8, trailing blanks removed
  bool radon_group = false;
  bool infiltration_model = false;  // the deck runs the infiltration model
  int simulation_years = 0;
  int report_offset = 0;
  int report_interval = 1;
  int population_effect_years = 0;

  std::vector<int> report_years() const;
  // Years of the in-growth correction tables written before the first year.
  std::vector<int> dnie_years() const;
  // Rows of the end-of-run tables: the nuclides and, with a radon group, the radon total.
  std::vector<std::string> reported_slots() const;
};

// Years 1..simulation_years that report (none for an interval below 1).
std::vector<int> report_years(int simulation_years, int report_offset, int report_interval);
// Years of the in-growth correction tables: from half the run in steps of half the run.
std::vector<int> dnie_years(int simulation_years);
// Rows of the end-of-run tables: the nuclides and, with a radon group, the radon total.
std::vector<std::string> reported_slots(const std::vector<std::string>& nuclides, bool radon_group);

// The layout of the results of a run of the deck as read.
ResultsLayout results_layout(const DeckValues& deck, const SlotTable& slots);

// Splits the text of a results file into its tables. A ResultsError, naming `file_name`
// and the line, for a file without its closing quote record (an incomplete run) and for
// blocks that do not match the layout.
Results parse_results_text(std::string_view text, const ResultsLayout& layout,
                           std::string_view file_name = "KEM.GRP");

}  // namespace kem
