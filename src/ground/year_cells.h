#pragma once
// Cells of the per-year arrays (years 0..kMaxYears). A year outside that range has no
// cell: reading it gives 0 and a booking to it is not made, whatever the deck holds (a
// negative delay, for example, would otherwise reach beyond year 10000).
#include <cstddef>

#include "ground/dimensions.h"

namespace kem {

inline bool has_year_cell(long long year) {
  return year >= 0 && year <= kMaxYears;
}

// The cell's value, 0 outside the range.
template <class T>
T year_cell(const PerYear<T>& cells, long long year) {
  return has_year_cell(year) ? cells[static_cast<std::size_t>(year)] : T{};
}

// The cell itself, or nullptr outside the range.
template <class T>
T* year_cell_ptr(PerYear<T>& cells, long long year) {
  return has_year_cell(year) ? &cells[static_cast<std::size_t>(year)] : nullptr;
}

}  // namespace kem
