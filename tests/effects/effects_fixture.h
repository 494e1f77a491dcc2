#pragma once
// A small model state for the report tables: N nuclides named in the test, an optional
// radon group, and the record counting the tables are checked by.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/output_unit.h"
#include "run/model_state.h"
#include "support/test_support.h"

namespace kem::test {

// A state with the nuclides `names` in slots 1..N; `radon_parents` lists for each radon
// parent k = 1..5 the nuclide slot that carries it (0 when absent). A non-empty list
// forms the radon group.
std::unique_ptr<ModelState> make_effects_state(const std::vector<std::string>& names,
                                               const std::vector<int>& radon_parents = {});

// The records a table writer wrote to the report and to the results file.
struct TableOutput {
  std::vector<std::string> report;
  std::vector<std::string> results;
};
TableOutput table_output(const records::OutputUnit& report, const records::OutputUnit& results);

// The numbers of a results-file record (every field a tab and a value).
std::vector<double> fields_of(std::string_view record);

}  // namespace kem::test
