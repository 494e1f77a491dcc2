// The whole deck reader on a fuzzed KEM.INP: the deck copy, cards 1 to 28 with their
// echo and derived values, the nuclide cards, the radon group, the active-layer split,
// the deck checks, then the occupancy factor and the mass numbers.
//
// Properties: the reader ends by reading the deck, by a fatal stop with its report line,
// or by an InputError naming KEM.INP and a line; a deck it accepts holds 1 to 46 nuclides
// in at most 46 slots and 2 to 10000 years; nothing else escapes.
#include <cstdint>
#include <memory>
#include <string_view>

#include "deck/deck_reader.h"
#include "deck/mass_numbers.h"
#include "deck/occupancy_factor.h"
#include "fuzz_support.h"
#include "ground/dimensions.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "records/output_unit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = kem::fuzz::scratch_directory() / "KEM.INP";
  kem::fuzz::write_file(path, data, size);

  struct Deck {
    kem::DeckValues values;
    kem::SlotTable slots;
    kem::Layers layers;
  };
  auto deck = std::make_unique<Deck>();
  kem::records::InputUnit unit;
  kem::records::OutputUnit report;  // never opened: the report stays in memory
  unit.open(path, "KEM.INP");
  try {
    kem::read_input_deck(unit, report, deck->values, deck->slots, deck->layers);
    kem::derive_occupancy_factor(deck->values);
    kem::derive_mass_numbers(deck->slots);
  } catch (const kem::FatalStop&) {
    if (report.buffer().find("*** ERROR :***") == std::string::npos)
      kem::fuzz::fail("a fatal stop of the deck reader without its report line", "");
    return 0;
  } catch (const kem::InputError& error) {
    const std::string_view message = error.what();
    if (message.rfind("KEM.INP: line ", 0) != 0)
      kem::fuzz::fail("an input error that does not name the deck and line", message);
    return 0;
  }
  const kem::SlotTable& slots = deck->slots;
  if (slots.nuclide_count < 1 || slots.nuclide_count > kem::kMaxNuclides ||
      slots.slot_count < slots.nuclide_count || slots.slot_count > kem::kMaxSlots)
    kem::fuzz::fail("a deck accepted with a nuclide count outside the slot table", "");
  if (deck->values.simulation_years < 2 || deck->values.simulation_years > kem::kMaxYears)
    kem::fuzz::fail("a deck accepted with a year count outside 2..10000", "");
  return 0;
}
