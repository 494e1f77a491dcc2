#pragma once
// The files of one run: the deck, the report, the results file and the climate file.
// Names are relative to the run directory.
#include <filesystem>
#include <functional>

#include "records/input_unit.h"
#include "records/output_unit.h"

namespace kem {

struct RunUnits {
  std::filesystem::path directory;  // the run directory
  // The shipped regional climate files, read when the run directory lacks the one the
  // deck names (the deck check's); empty: the run directory only.
  std::filesystem::path shipped_climate;
  // The report and the results file stay in memory: they are never opened, and nothing is
  // written in `directory` (the in-memory run of the library's API).
  bool in_memory = false;
  records::InputUnit deck;      // "KEM.INP"
  records::OutputUnit report;   // "KEM.OUT"
  records::OutputUnit results;  // "KEM.GRP"
  // The climate file of the infiltration model. A caller that has its bytes already opens
  // it (open_text, under the name the deck asks for) and the run reads those.
  records::InputUnit climate;
  // Told after each report year, once its effects are kept (a run in a directory writes
  // its effects file as it goes); empty: no one is told.
  std::function<void()> report_year_kept;
};

}  // namespace kem
