#pragma once
// Conventions of the results file: a tab before every value, reals under 1P,E12.5 and
// integers under I5; the file opens with a quote record and closes with one.
#include "records/output_unit.h"

namespace kem::records {

// The value that stands before every number of a results-file record.
inline constexpr std::string_view kTab = "\t";

// First record of the results file: quote, tab, 0.0.
void write_results_opening(OutputUnit& results);
// Last record of the results file: tab, 0.0, quote.
void write_results_closing(OutputUnit& results);

}  // namespace kem::records
