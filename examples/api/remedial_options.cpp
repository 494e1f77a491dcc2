// Runs one site's deck in memory for its own top layer and for one 0.5 m and 1 m thicker
// (fill placed over the waste), and prints for each the grand total of health effects and
// the highest onsite well-water concentration of the deck's first nuclide: the loop an
// analyst writes to compare remedial options.
//
//   remedial_options DIR_OR_KEM.INP
#include <kem/kem.h>

#include <cstdio>
#include <exception>
#include <variant>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: remedial_options DIR_OR_KEM.INP\n");
    return 2;
  }
  try {
    const kem::Deck base = kem::Deck::read(argv[1]);
    const double top = std::get<double>(base.get("input_top_layer_thickness").value);
    std::printf("kem %s, %s\n", kem::version().c_str(), argv[1]);
    for (const double extra : {0.0, 0.5, 1.0}) {
      kem::Deck deck = base;
      deck.set("input_top_layer_thickness", top + extra);
      const kem::Run run = kem::run(deck);
      if (!run.completed()) {
        std::printf("top layer %.2f m: %s\n", top + extra,
                    run.stop_reason.empty() ? run.message.c_str() : run.stop_reason.c_str());
        continue;
      }
      const kem::Table& peaks = run.results.table("concentrations_onsite");
      std::printf("top layer %.2f m: grand total %.4E, peak well water %.4E Bq/m^3 (%s)\n",
                  top + extra, run.results.grand_total_health_effects(),
                  peaks.number(0, "well_maximum"), peaks.text(0, "nuclide").c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "remedial_options: %s\n", e.what());
    return 1;
  }
  return 0;
}
