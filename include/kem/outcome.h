#ifndef KEM_OUTCOME_H
#define KEM_OUTCOME_H
// How a run ended, and what a completed run gives its summary line.
#include <filesystem>

namespace kem {

enum class Outcome {
  completed,     // the run went to its end
  fatal_stop,    // the model stopped; message is its standard-output text
  input_error,   // unreadable input; message names the file, line and field
  output_error,  // KEM.OUT or KEM.GRP could not be written, or the directory is in use by
                 // another run; message names the file with its directory and the reason
};

/* What a completed run gives the command-line tool's summary line. */
struct RunSummary {
  int simulation_years = 0;
  int nuclide_count = 0;
  /* The grand total of health effects of the report's summary of health impacts (after the
     daughter in-growth correction): the population effects plus those of the residual. */
  double grand_total_health_effects = 0.0;
  std::filesystem::path report;  /* KEM.OUT; empty for a run that wrote no files */
  std::filesystem::path results; /* KEM.GRP; empty for a run that wrote no files */
};

}  // namespace kem

#endif  // KEM_OUTCOME_H
