// The deck's part in reading a results file: names, counts, radon group, report years.
#include <memory>

#include "cli/tool_error.h"
#include "deck/deck_reader.h"
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "records/output_unit.h"
#include "records/sha256.h"
#include "results/results_file.h"
#include "results/utf8_text.h"
#include "run/results_reader.h"

namespace kem::app {
namespace {

// Only trailing blanks go and leading ones stay: "AB  " has its last non-blank at index 1, so two
// characters are kept. Empty or all-blank text has no such index and gives an empty string.
std::string trimmed(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The length comes from the array type, so the characters need no terminating null.
template <std::size_t n>
std::string trimmed(const std::array<char, n>& chars) {
  return trimmed(std::string_view(chars.data(), n));
}

}  // namespace

std::vector<int> RunInfo::report_years() const {
  return kem::report_years(simulation_years, report_offset, report_interval);
}

std::vector<int> RunInfo::dnie_years() const {
  return kem::dnie_years(simulation_years);
}

std::vector<std::string> RunInfo::reported_slots() const {
  return kem::reported_slots(nuclides, radon_group);
}

// The deck goes through read_input_deck, which fills values, slots and layers; what the pages need
// is then copied out, so the RunInfo outlives all three. Both kinds of refusal caught here leave
// as a ToolError, and no partly filled RunInfo is returned.
RunInfo read_run_info(const std::filesystem::path& run_directory) {
  auto values = std::make_unique<DeckValues>();
  auto slots = std::make_unique<SlotTable>();
  auto layers = std::make_unique<Layers>();
  records::InputUnit deck;
  records::OutputUnit echo;  // never opened: the echo stays in memory
  try {
    deck.open(run_directory / "KEM.INP", "KEM.INP");
    read_input_deck(deck, echo, *values, *slots, *layers);
  } catch (const InputError& error) {
    throw ToolError(error.what());
  } catch (const FatalStop&) {
    // This exception is caught without a name, so the message is fixed text, unlike the InputError
    // above, whose own wording is passed on.
    throw ToolError("KEM.INP: the model refuses this deck (see `kem check`)");
  }
  RunInfo run;
  // The digest is taken from the text the input unit holds, not from a second read of the file, so
  // it belongs to the same deck as the values below.
  run.deck_sha256 = records::sha256_hex(deck.text());
  // The deck's text as UTF-8 for the pages and files made from it.
  run.title = utf8_text(trimmed(values->run_title));
  run.location = utf8_text(trimmed(values->site_location));
  run.simulation_years = values->simulation_years;
  run.report_offset = values->report_offset;
  run.report_interval = values->report_interval;
  run.population_effect_years = values->population_effect_years;
  run.onsite_population = static_cast<double>(values->onsite_population);
  run.local_population = static_cast<double>(values->local_population);
  run.contaminated_area = static_cast<double>(values->contaminated_area);
  // A fraction of 0 or less selects the infiltration model, while 0.2 would be used as given.
  // sample_needs_climate applies the same test to a sweep's samples.
  run.infiltration_model = values->deep_infiltration_fraction <= 0.0f;
  run.radon_group = slots->radon_group;
  // The slot table counts nuclides from 1 and the vector from 0, so nuclide n ends up at index n -
  // 1.
  for (int n = 1; n <= slots->nuclide_count; ++n) {
    run.nuclides.push_back(
        utf8_text(trimmed(slots->nuclide_name[static_cast<std::size_t>(n)].view())));
  }
  return run;
}

}  // namespace kem::app
