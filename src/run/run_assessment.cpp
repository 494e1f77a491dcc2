// The run API: one assessment in a directory, its outcome returned; and dkem, which
// turns the outcome into the messages and exit status of the model.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "kem/kem.h"
#include "run/errors.h"
#include "run/model_state.h"
#include "run/run_sequence.h"

namespace kem {

RunResult run_assessment(const std::filesystem::path& directory) {
  RunResult result;
  auto state = reset_model_state();
  RunUnits units;
  units.directory = directory;
  try {
    run_sequence(*state, units);
  } catch (const FatalStop& stop) {
    result = {Outcome::fatal_stop, stop.what()};
  } catch (const InputError& error) {
    result = {Outcome::input_error, error.what()};
  }
  // The report and the results file keep what was written before a stop.
  units.climate.close();
  units.deck.close();
  units.report.close();
  units.results.close();
  return result;
}

int report_outcome(const RunResult& result) {
  switch (result.outcome) {
    case Outcome::completed:
      return 0;
    case Outcome::fatal_stop:
      std::fprintf(stdout, "%s\n", result.message.c_str());
      std::fflush(stdout);
      return 1;
    case Outcome::input_error:
      std::fprintf(stderr, "%s\n", result.message.c_str());
      std::fflush(stderr);
      return 2;
  }
  return 1;
}

}  // namespace kem

extern "C" void dkem(void) {
  std::error_code ec;
  auto here = std::filesystem::current_path(ec);
  kem::RunResult result =
      ec ? kem::RunResult{kem::Outcome::input_error, "cannot determine the working directory"}
         : kem::run_assessment(here);
  int status = kem::report_outcome(result);
  if (status != 0) std::exit(status);
}
