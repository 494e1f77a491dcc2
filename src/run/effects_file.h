#pragma once
// KEM.EFFECTS.csv: the health effects of every report year by nuclide and pathway, as the
// report year's risk summary forms them (radon credited to its parents), written by the
// run beside KEM.OUT and KEM.GRP. Each value is the single-precision value the model
// formed, written as the shortest decimal that reads back as that same float (at most 9
// significant digits), so a reader that rounds it to single precision has the model's
// value exactly.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "deck/slot_table.h"
#include "effects/effects_by_year.h"

namespace kem {

inline constexpr const char* kEffectsFileName = "KEM.EFFECTS.csv";

// The file's text: one comment line, the header, then one row per report year, nuclide
// and pathway (years in run order, nuclides in slot order, pathways ingestion,
// inhalation, air immersion, ground surface) with the fatal cancer rate (deaths/yr), the
// cancer incidence (cases/yr) and the genetic effects (effects/yr), and the part of each
// that came from the nuclide's radon.
std::string effects_csv(const SlotTable& slots, const EffectsByYear& by_year);
// The rows of the file, a report year at a time.
class EffectsRows {
 public:
  // The rows of `by_year`'s nuclides, named as `slots` names them.
  EffectsRows(const SlotTable& slots, const EffectsByYear& by_year);
  // The comment line and the header.
  static std::string_view header();
  // Appends the rows of report year `y` (its index in `by_year`) to `out`.
  void append_year(const EffectsByYear& by_year, std::size_t y, std::string& out) const;

 private:
  std::vector<std::string> row_heads_;  // ",index,name,pathway" of every row of a year
  std::size_t longest_year_ = 0;        // room for the longest rows of one year
};

// The same text in pieces, in order (the comment line and header, then each report
// year's rows), handed to `take`: a run writes the file without holding it whole.
void for_each_effects_piece(const SlotTable& slots, const EffectsByYear& by_year,
                            const std::function<void(std::string_view)>& take);

}  // namespace kem
