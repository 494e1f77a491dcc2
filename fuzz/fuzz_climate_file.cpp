// The climate file on a fuzzed INFIL.INP: its reading and echo, the rescaling of its
// rainfall, and, when that succeeds, two model years of the infiltration model on the soil
// of the climate reference case.
//
// Properties: the reader ends by reading the file, by the fatal stop of a year without
// rain, or by an InputError naming INFIL.INP and a line; the rescaled rainfall of a file
// it accepts is finite; nothing else escapes.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

#include "deck/deck_reader.h"
#include "fuzz_support.h"
#include "ground/run_units.h"
#include "hydrology/climate_file.h"
#include "hydrology/infiltration_model.h"
#include "hydrology/infiltration_step.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "records/output_unit.h"

namespace {

struct Site {
  kem::DeckValues values;
  kem::SlotTable slots;
  kem::Layers layers;
};

// The deck of the climate reference case, read once.
const Site& climate_site() {
  static const std::unique_ptr<Site> site = [] {
    auto s = std::make_unique<Site>();
    const auto path = kem::fuzz::scratch_directory() / "KEM.INP";
    kem::fuzz::write_file(
        path, kem::fuzz::read_source_file("tests/reference-cases/climate_model/KEM.INP"));
    kem::records::InputUnit deck;
    kem::records::OutputUnit report;
    deck.open(path, "KEM.INP");
    kem::read_input_deck(deck, report, s->values, s->slots, s->layers);
    return s;
  }();
  return *site;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Site& site = climate_site();
  const auto& directory = kem::fuzz::scratch_directory();
  kem::fuzz::write_file(directory / "INFIL.INP", data, size);

  auto model = std::make_unique<kem::InfiltrationState>();
  {
    kem::records::InputUnit climate;
    kem::records::OutputUnit report;
    try {
      kem::read_climate_file(directory, 5, climate, report, model->climate);
      kem::rescale_rainfall(site.values.annual_precipitation, model->rainfall_unit, model->climate,
                            report);
    } catch (const kem::FatalStop&) {
      if (report.buffer().find("CLIMATE FILE HOLDS NO RAINFALL") == std::string::npos)
        kem::fuzz::fail("a fatal stop of the climate file without its report line", "");
      return 0;
    } catch (const kem::InputError& error) {
      const std::string_view message = error.what();
      if (message.rfind("INFIL.INP: line ", 0) != 0)
        kem::fuzz::fail("an input error that does not name the climate file and line", message);
      return 0;
    }
    for (const auto& month : model->climate.rainfall)
      for (const auto& day : month)
        for (const float rain : day)
          if (!std::isfinite(rain)) kem::fuzz::fail("rescaled rainfall that is not finite", "");
  }

  // The model itself reads the file again; two years keep the executions quick.
  auto fresh = std::make_unique<kem::InfiltrationState>();
  fresh->most_model_years = 2;
  kem::RunUnits units;
  units.directory = directory;
  try {
    kem::infiltration_model(site.values,
                            kem::infiltration_model_thickness(site.values, site.layers.geometry),
                            *fresh, units);
  } catch (const kem::FatalStop&) {
    kem::fuzz::fail("the infiltration model stopped on a climate file read before", "");
  } catch (const kem::InputError& error) {
    kem::fuzz::fail("the infiltration model failed on a climate file read before", error.what());
  }
  return 0;
}
