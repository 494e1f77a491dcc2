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
// The same text in pieces, in order (the comment line and header, then each report
// year's rows), handed to `take`: a run writes the file without holding it whole.
void for_each_effects_piece(const SlotTable& slots, const EffectsByYear& by_year,
                            const std::function<void(std::string_view)>& take);

}  // namespace kem
