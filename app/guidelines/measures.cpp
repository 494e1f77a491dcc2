/*
 * Holds the table of measures a guideline can use and reads the chosen one from a completed run.
 * The lookups by value and by name search the same table, while measure_of has its own case for
 * each measure, so a new measure needs both an entry and a case.
 */
#include "guidelines/measures.h"

namespace kem::guidelines {

const std::vector<MeasureInfo>& measures() {
  static const std::vector<MeasureInfo> all = {
      {Measure::grand_total, "grand_total", "health effects",
       "grand total of health effects of the site after the daughter in-growth correction (the "
       "population's over the population effect years plus the residual release's), as the "
       "summary of health impacts gives it"},
      {Measure::peak_fatal_rate, "peak_fatal_rate", "deaths/yr",
       "highest collective fatal cancer rate over all pathways in a report year (the pathway "
       "risk summary's total)"},
      {Measure::individual_risk, "individual_risk", "-",
       "individual cancer risk of the summary table's TOTALS line: the collective fatal cancer "
       "rate times 70.7565 years divided by the onsite and local populations"},
  };
  return all;
}

// The reference points into the static table and stays valid until the program ends. A value not
// in the table gets the first entry.
const MeasureInfo& info(Measure measure) {
  for (const MeasureInfo& m : measures())
    if (m.measure == measure) return m;
  return measures().front();
}

// The match is exact, including case; an unknown name gives no value.
std::optional<Measure> measure_named(std::string_view name) {
  for (const MeasureInfo& m : measures())
    if (m.name == name) return m.measure;
  return std::nullopt;
}

MeasureValue measure_of(const Run& run, Measure measure) {
  MeasureValue v;
  switch (measure) {
    case Measure::grand_total:
      // Prefers the run's summary and falls back to the figure from its results.
      v.value = run.summary ? run.summary->grand_total_health_effects
                            : run.results.grand_total_health_effects();
      break;
    case Measure::peak_fatal_rate: {
      // The year test takes the first row even when its rate is 0, and the strict comparison keeps
      // the earlier year on a tie: rates 0.2, 0.5, 0.5 in years 1, 2, 3 give year 2. An empty
      // table leaves both at 0.
      const Table& t = run.results.table("pathway_risk");
      for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const double rate = t.number(r, "fatal_total");
        // The first year of the highest rate.
        if (v.year == 0 || rate > v.value) {
          v.value = rate;
          v.year = static_cast<int>(t.number(r, "year"));
        }
      }
      break;
    }
    case Measure::individual_risk: {
      const Table& t = run.results.table("summary_table");
      const int row = t.find_row("nuclide", "TOTAL");
      // A table without a TOTAL row counts as a risk of 0.
      v.value = row < 0 ? 0.0 : t.number(static_cast<std::size_t>(row), "individual_cancer_risk");
      break;
    }
  }
  return v;
}

}  // namespace kem::guidelines
