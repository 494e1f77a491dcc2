// One sample's run on a deck held in memory: no directory, no file written, the results
// file's text kept for the outputs. The same phases as a run in a directory, with the
// same guard against values that are not finite, so the outcome and every number of the
// results text are those a run of the same deck in a directory gives.
#pragma once

#include <filesystem>
#include <string>

#include "kem/kem.h"
#include "results/results_file.h"

namespace kem::sweep {

struct MemoryRun {
  RunResult result;          // outcome, message, and a fatal stop's reason and report line
  std::string results_text;  // KEM.GRP as the run wrote it, up to where it ended
  // What a reader of the results text needs of the deck (names, counts, report years),
  // from the deck as the run read it; set once the deck was read.
  app::RunInfo info;
};

// Runs `deck`; a climate file the deck needs is read from `deck_directory` (the base
// deck's) or, for the four regional ones it lacks, from `shipped_climate`, as `kem run`
// supplies them. Never throws for what the deck holds.
MemoryRun run_in_memory(std::string deck, const std::filesystem::path& deck_directory,
                        const std::filesystem::path& shipped_climate);

}  // namespace kem::sweep
