// The phases of one run, in their order.
#include "run/run_sequence.h"

#include "effects/report_year.h"
#include "hydrology/infiltration_step.h"
#include "records/format.h"
#include "run/yearly_step.h"

namespace kem {

void run_sequence(ModelState& state, RunUnits& units) {
  // 2. Files and banner: units 5, 6 and 21 in this order. A missing deck ends the run
  // before the report and the results file are touched.
  units.deck.open(units.directory / "KEM.INP", "KEM.INP");
  units.report.open(units.directory / "KEM.OUT", "KEM.OUT");
  units.results.open(units.directory / "KEM.GRP", "KEM.GRP");
  static const records::Format kBanner("(/,/,47X,'** LODRIX-NUV-KEM **',/,/,/)");
  units.report.write(kBanner, {});

  // 3. Input deck and its echo.                          [STEP 3: deck]
  // 4. Occupancy factor and mass numbers.                [STEP 4: deck]
  // 5. Atmospheric dispersion factors.                   [STEP 5: start-up]
  // 6. Infiltration step.
  infiltration_step(state.deck, state.layers.geometry, state.water, state.infiltration, units);
  // 7. Waste-zone water.                                 [STEP 7: start-up]
  // 8. Initial transport table.                          [STEP 8: start-up]
  // 9. Soil loss and the start-up summary.               [STEP 9: start-up]
  // 10. Path decay factors, dilution volumes, demands.   [STEP 10: start-up]
  // 11. Chains and the initial in-growth table.          [STEP 11: start-up]
  // 12. The simulation years.
  simulate_years(state, units);
  // 13. End-of-run summaries, residual release, the closing record.
  write_end_of_run(state, units.report, units.results);

  // 13. Closing of units 4, 5, 6 and 21 in this order.
  units.climate.close();
  units.deck.close();
  units.report.close();
  units.results.close();
}

}  // namespace kem
