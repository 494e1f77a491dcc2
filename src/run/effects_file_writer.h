#pragma once
// KEM.EFFECTS.csv written as the run goes: after each report year the run hands over the
// years it has kept since the last hand-over, and their rows are formed and written
// behind the run, on a thread of the writer's own, into a temporary file that commit()
// puts in place. The text is effects_csv's, byte for byte.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "deck/slot_table.h"
#include "effects/effects_by_year.h"
#include "records/whole_file_writer.h"
#include "records/write_behind.h"
#include "run/effects_file.h"

namespace kem {

class EffectsFileWriter {
 public:
  // The file at `path`, its rows named by `slots` for the nuclides of `by_year` (the run's
  // kept effects, with at least the report year that starts the writer).
  EffectsFileWriter(std::filesystem::path path, const SlotTable& slots,
                    const EffectsByYear& by_year);
  // Waits for the rows in flight; an uncommitted file is removed.
  ~EffectsFileWriter();
  EffectsFileWriter(const EffectsFileWriter&) = delete;
  EffectsFileWriter& operator=(const EffectsFileWriter&) = delete;

  // Takes the report years of `by_year` not taken before; their rows go out in batches.
  void take_new_years(const EffectsByYear& by_year);
  // Takes the last years, writes every row and puts the file in place: empty on success,
  // else "PATH: cannot write: REASON" (no partial file is left behind).
  std::string commit(const EffectsByYear& by_year);
  // The digest of the file's text (after commit).
  std::string sha256() const { return file_.sha256(); }

 private:
  // Hands the years taken so far over to be formed and written behind the run.
  void hand_over();

  EffectsRows rows_;
  records::WholeFileWriter file_;  // appended to by the rows' job only, or after a wait
  std::size_t years_taken_ = 0;    // report years of the run's effects taken so far
  EffectsByYear taken_;            // years taken and not yet handed over
  EffectsByYear in_flight_;        // years whose rows are being formed
  std::string text_;               // the rows being formed
  // Last, so that it is destroyed first: its thread ends before what it works on goes.
  records::WriteBehind behind_;
};

}  // namespace kem
