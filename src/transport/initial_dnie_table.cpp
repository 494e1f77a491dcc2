/*
 * Prints the daughter in-growth correction factors of the nuclide slots for a few years spread
 * over the simulation. The years are chosen first; then each year gives one table, whose factors
 * come from slot_ingrowth_factors and go both to the report and to the results file.
 */
#include "transport/initial_dnie_table.h"

#include <cstddef>

#include "records/format.h"
#include "records/results_file.h"
#include "transport/daughter_ingrowth.h"

namespace kem {

std::vector<int> initial_dnie_years(int simulation_years) {
  std::vector<int> years;
  const int step = simulation_years / 2;
  if (step < 1) return years;  // no step can be formed below two years
  int year = step;
  // Counts the steps that fit up to the last year: 7 years give step 3 and count (7 - 3 + 3) / 3 =
  // 2, so years 3 and 6.
  const int count = ((simulation_years - year) + step) / step;
  for (int i = 0; i < count; ++i) {
    years.push_back(year);
    year += step;
  }
  return years;
}

void write_initial_dnie_tables(const DeckValues& deck, const SlotTable& slots,
                               records::OutputUnit& report, records::OutputUnit& results) {
  static const records::Format kHeader(
      "(/,/,15X,'DAUGHTER NUCLIDE EFFECT CORRECTION FACTORS ',/,28X,'(AT YEAR ',I5,')',/,/,"
      "' NUCLIDE     INGESTION    INHALATION   AIR IMMERS.  SURFACE')");
  static const records::Format kRow("(1X,A8,1X,9(2X,1P,E11.4))");
  static const records::Format kRecord("(1P,12(A1,E12.5))");

  records::ValueList row;
  records::ValueList record;
  for (const int year : initial_dnie_years(deck.simulation_years)) {
    report.context().enter("DAUGHTER NUCLIDE IN-GROWTH FACTORS");
    report.write(kHeader, {year});
    for (int slot = 1; slot <= slots.last_nuclide_slot(); ++slot) {
      const std::size_t n = static_cast<std::size_t>(slot);
      row.clear();
      record.clear();
      // Set before the row is written, so that the report context names the current nuclide.
      report.context().row = slots.nuclide_name[n].view();
      row.push(slots.nuclide_name[n].view());
      const Array1<float, kPathways> factors = slot_ingrowth_factors(slot, year, slots);
      for (int j = 1; j <= kPathways; ++j) {
        const float factor = factors[static_cast<std::size_t>(j)];
        row.push(factor);
        record.push_tabbed(factor);
      }
      report.write(kRow, row);
      results.write(kRecord, record);
    }
  }
}

}  // namespace kem
