/*
 * Two buffers alternate between the run and the writer's thread. The run copies new report years
 * into taken_; hand_over swaps that buffer with in_flight_, from which the job forms rows and
 * appends them to the file. commit hands over the remainder, waits for the job and only then
 * finishes the file.
 */
#include "run/effects_file_writer.h"

#include <utility>

namespace kem {
namespace {

// Years handed over at once: one hand-over per report year would cost more than the rows
// (each wakes the writer's thread).
constexpr std::size_t kYearsPerBatch = 64;

}  // namespace

EffectsFileWriter::EffectsFileWriter(std::filesystem::path path, const SlotTable& slots,
                                     const EffectsByYear& by_year)
    : rows_(slots, by_year), file_(std::move(path)) {
  file_.append(EffectsRows::header());
  // Both buffers need the count, since they trade places at each hand-over and only their vectors
  // are cleared.
  taken_.nuclide_count = by_year.nuclide_count;
  in_flight_.nuclide_count = by_year.nuclide_count;
}

EffectsFileWriter::~EffectsFileWriter() {
  behind_.wait();
}

void EffectsFileWriter::take_new_years(const EffectsByYear& by_year) {
  // The offset at which the second year starts is the number of values in one year.
  const std::size_t per_year = by_year.index(1, 0, 0, 0);
  for (; years_taken_ < by_year.years.size(); ++years_taken_) {
    taken_.years.push_back(by_year.years[years_taken_]);
    const auto first = static_cast<std::ptrdiff_t>(by_year.index(years_taken_, 0, 0, 0));
    const auto last = first + static_cast<std::ptrdiff_t>(per_year);
    taken_.values.insert(taken_.values.end(), by_year.values.begin() + first,
                         by_year.values.begin() + last);
    taken_.from_radon.insert(taken_.from_radon.end(), by_year.from_radon.begin() + first,
                             by_year.from_radon.begin() + last);
  }
  if (taken_.years.size() >= kYearsPerBatch) hand_over();
}

void EffectsFileWriter::hand_over() {
  // The previous job reads in_flight_, so it must end before the swap.
  behind_.wait();
  std::swap(taken_, in_flight_);
  taken_.years.clear();
  taken_.values.clear();
  taken_.from_radon.clear();
  behind_.hand_over([this] {
    for (std::size_t y = 0; y < in_flight_.years.size(); ++y) {
      text_.clear();
      rows_.append_year(in_flight_, y, text_);
      file_.append(text_);
    }
  });
}

std::string EffectsFileWriter::commit(const EffectsByYear& by_year) {
  take_new_years(by_year);
  // Fewer than a full batch may remain: 130 years taken singly leave 2 after two batches of 64.
  if (!taken_.years.empty()) hand_over();
  behind_.wait();
  return file_.commit();
}

}  // namespace kem
