#pragma once
// What a run is writing at the moment: the year, the table and the row (a nuclide, or a
// pathway of a table whose columns are the nuclides). Writers set it with a few stores
// and no allocation; the guard of a run's units names it when it refuses a value.
#include <string>
#include <string_view>

namespace kem::records {

struct WriteContext {
  int year = 0;                 //!< the simulation year; 0 before the first
  bool after_years = false;     //!< the end-of-run tables, after the last year
  const char* table = nullptr;  //!< the table being written, upper case; null when none
  std::string_view row;         //!< the row's nuclide or label (blank-padded); empty when none
  // A table whose columns are the nuclides: the name of the column that the real value
  // `index` (0-based, among the reals of one write statement) stands in, from `columns`.
  std::string_view (*column_name)(const void* columns, int index) = nullptr;
  const void* columns = nullptr;

  // A new table: its rows have no label and its columns no names until they are given.
  void enter(const char* table_name) {
    table = table_name;
    row = {};
    column_name = nullptr;
    columns = nullptr;
  }
};

// "IN YEAR 5, ANNUAL SUMMARY, CO-60, KEM.GRP": the year (or "AFTER THE LAST YEAR"), the
// table, the row, the column of the real value `real_index` and the file, each part only
// where known.
std::string describe(const WriteContext& context, std::string_view file_name, int real_index);

}  // namespace kem::records
