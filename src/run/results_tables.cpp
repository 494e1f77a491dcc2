// Access to the tables of a run's results by name, the run's headline figures, and the
// results file of a run directory read with the deck beside it.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "deck/deck_reader.h"
#include "deck/layers.h"
#include "kem/results.h"
#include "kem/run.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "records/output_unit.h"
#include "run/effects_file.h"
#include "run/effects_reader.h"
#include "run/results_reader.h"

namespace kem {

// Matches names exactly and gives the first match. A missing column gives -1, which cell_at turns
// into an error and find_row into "not found".
int Table::column_index(std::string_view column) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == column) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// The column is checked before the row, so a bad column is the error named when both are wrong.
// The cell is returned by reference into the table and holds only while its rows stay unchanged.
const Cell& cell_at(const Table& table, std::size_t row, std::string_view column) {
  int c = table.column_index(column);
  if (c < 0) throw ResultsError("table " + table.name + " has no column " + std::string(column));
  if (row >= table.rows.size()) {
    // Rows are indexed from zero but counted from one in messages: row 0 of an empty table is
    // reported as "no row 1".
    throw ResultsError("table " + table.name + " has no row " + std::to_string(row + 1));
  }
  return table.rows[row][static_cast<std::size_t>(c)];
}

}  // namespace

// The type is tested before std::get so that a text cell raises a ResultsError naming the place
// instead of std::bad_variant_access.
double Table::number(std::size_t row, std::string_view column) const {
  const Cell& cell = cell_at(*this, row, column);
  if (!is_number(cell)) {
    throw ResultsError("table " + name + ", row " + std::to_string(row + 1) + ", column " +
                       std::string(column) + " holds no number");
  }
  return std::get<double>(cell);
}

// A numeric cell gives an empty string, the same as an empty text cell; a missing column or row
// still throws through cell_at.
std::string Table::text(std::size_t row, std::string_view column) const {
  const Cell& cell = cell_at(*this, row, column);
  return is_number(cell) ? std::string() : std::get<std::string>(cell);
}

// Compares text cells alone, so a key column of numbers matches nothing. A missing column gives -1
// like a missing value, and among duplicates the first row wins.
int Table::find_row(std::string_view key, std::string_view value) const {
  int c = column_index(key);
  if (c < 0) return -1;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Cell& cell = rows[r][static_cast<std::size_t>(c)];
    if (!is_number(cell) && std::get<std::string>(cell) == value) return static_cast<int>(r);
  }
  return -1;
}

// The pointer leads into tables_, so it must not outlive this object.
const Table* Results::find(std::string_view name) const {
  for (const Table& t : tables_) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

const Table& Results::table(std::string_view name) const {
  const Table* t = find(name);
  if (t == nullptr) throw ResultsError("the results hold no table " + std::string(name));
  return *t;
}

// Like the other headline figures, this reads the first row of its table and raises a ResultsError
// when the table, column or number is missing.
double Results::grand_total_health_effects() const {
  return table("grand_totals").number(0, "grand_total");
}

double Results::population_health_effects() const {
  return table("grand_totals").number(0, "population");
}

double Results::residual_health_effects() const {
  return table("grand_totals").number(0, "residual");
}

double Results::total_fatal_cancer_rate() const {
  return table("pathway_risk_end").number(0, "fatal_total");
}

namespace {

// The layout of a deck's results, read as a run reads the deck; a ResultsError when it
// cannot be read.
ResultsLayout layout_of(records::InputUnit& deck) {
  auto values = std::make_unique<DeckValues>();
  auto slots = std::make_unique<SlotTable>();
  auto layers = std::make_unique<Layers>();
  records::OutputUnit echo;  // never opened: the echo stays in memory
  try {
    read_input_deck(deck, echo, *values, *slots, *layers);
  } catch (const InputError& error) {
    // The deck's errors are rethrown as ResultsError so that callers of the results API meet one
    // type.
    throw ResultsError(error.what());
  } catch (const FatalStop&) {
    throw ResultsError("KEM.INP: the model refuses this deck (see `kem check`)");
  }
  return results_layout(*values, *slots);
}

}  // namespace

Results parse_results(std::string_view text, const Deck& deck, std::string_view file_name) {
  records::InputUnit unit;
  unit.open_text(deck.text(), "KEM.INP");
  return parse_results_text(text, layout_of(unit), file_name);
}

// The deck is read before the results file because its layout is needed to parse that file.
Results read_results(const std::filesystem::path& run_directory) {
  records::InputUnit deck;
  try {
    deck.open(run_directory / "KEM.INP", "KEM.INP");
  } catch (const InputError& error) {
    throw ResultsError(error.what());
  }
  const ResultsLayout layout = layout_of(deck);
  const std::filesystem::path path = run_directory / "KEM.GRP";
  // Binary mode keeps the bytes as they are on disk, without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw ResultsError(path.string() + ": cannot read the results file (run the assessment first)");
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<Table> tables = parse_results_text(text.str(), layout, "KEM.GRP").tables();
  // The effects by nuclide, when the run wrote them beside the results file.
  const std::filesystem::path effects = run_directory / kEffectsFileName;
  // With the error code, a failed status query counts as no file instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_regular_file(effects, ec)) {
    try {
      place_effects_table(tables,
                          parse_effects_text(records::read_input_file(effects, kEffectsFileName)));
    } catch (const InputError& error) {
      // An effects file that is present but raises an InputError fails the whole read; the results
      // are not returned without it.
      throw ResultsError(error.what());
    }
  }
  return Results(std::move(tables));
}

}  // namespace kem
