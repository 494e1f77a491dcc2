// A fixed number of in-memory runs of the small site of examples/small-site, for counting
// instructions per run under callgrind (a count does not depend on the machine's load):
//   valgrind --tool=callgrind kem_api_loop 20
//   valgrind --tool=callgrind kem_api_loop 120
// The difference of the two totals over 100 is the cost of one run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "kem/kem.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
  const kem::Deck deck =
      kem::Deck::read(std::filesystem::path(KEM_SOURCE_DIR) / "examples" / "small-site");
  double sum = 0.0;
  for (int i = 0; i < runs; ++i) {
    const kem::Run run = kem::run(deck);
    if (!run.completed()) {
      std::fprintf(stderr, "run did not complete: %s\n", run.message.c_str());
      return 1;
    }
    sum += run.results.grand_total_health_effects();
  }
  std::printf("%d runs, sum of grand totals %.6e\n", runs, sum);
  return 0;
}
