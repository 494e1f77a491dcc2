// What a soil guideline holds to a target: one figure of a whole run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kem/run.h"

namespace kem::guidelines {

enum class Measure {
  grand_total,      // health effects: the summary of health impacts' grand total
  peak_fatal_rate,  // deaths/yr: the highest collective fatal cancer rate of a report year
  individual_risk,  // -: the summary table's individual cancer risk (TOTALS line)
};

struct MeasureInfo {
  Measure measure;
  std::string_view name;  // as --measure takes it
  std::string_view unit;
  std::string_view meaning;
};

const std::vector<MeasureInfo>& measures();
const MeasureInfo& info(Measure measure);
std::optional<Measure> measure_named(std::string_view name);

// The measure of a completed run, and the report year of a peak (0 for the others).
struct MeasureValue {
  double value = 0.0;
  int year = 0;
};
MeasureValue measure_of(const Run& run, Measure measure);

}  // namespace kem::guidelines
