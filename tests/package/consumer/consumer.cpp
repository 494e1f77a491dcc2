// Runs one assessment in the directory given and prints its summary.
#include <kem/kem.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const kem::RunResult result = kem::run_assessment(argv[1]);
  if (result.outcome != kem::Outcome::completed || !result.summary) {
    return kem::report_outcome(result);
  }
  std::printf("consumer: %d years, %d nuclides, %.4E\n", result.summary->simulation_years,
              result.summary->nuclide_count, result.summary->grand_total_health_effects);
  return 0;
}
