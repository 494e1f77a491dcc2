#pragma once
// The file units of one run: 5 the deck, 6 the report, 21 the results file, 4 the climate
// file. Names are relative to the run directory.
#include <filesystem>

#include "records/input_unit.h"
#include "records/output_unit.h"

namespace kem {

struct RunUnits {
  std::filesystem::path directory;  // the run directory
  records::InputUnit deck;          // unit 5, "KEM.INP"
  records::OutputUnit report;       // unit 6, "KEM.OUT"
  records::OutputUnit results;      // unit 21, "KEM.GRP"
  records::InputUnit climate;       // unit 4, the climate file of the infiltration model
};

}  // namespace kem
