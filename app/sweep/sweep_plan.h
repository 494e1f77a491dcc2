// A sweep made concrete before anything runs: the points of its design, each sample's
// value of every input as its field's text, and the value the model reads from that
// text. Every deck is checked here, so no run starts on a sweep with a deck that cannot
// be written.
#pragma once

#include <string>
#include <vector>

#include "sweep/latin_hypercube.h"
#include "sweep/sweep_file.h"

namespace kem::sweep {

struct SweepPlan {
  SweepFile file;
  LatinHypercube points;
  std::vector<std::vector<std::string>> texts;  // [sample][input], the field's columns
  std::vector<std::vector<float>> values;       // [sample][input], as the model reads it

  // The model runs of the design (the sweep file's samples for a Latin hypercube).
  int samples() const { return file.runs(); }
  int inputs() const { return static_cast<int>(file.inputs.size()); }
  // The deck of a sample (0-based): the base deck with the sampled fields rewritten.
  std::string deck_text(int sample) const;
};

// A ToolError (status 2) names the sweep file, the input's line and key and the sample
// whose value does not fit its field.
SweepPlan plan_sweep(SweepFile file);

}  // namespace kem::sweep
