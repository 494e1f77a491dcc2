// One CSV file per table: a header row of names with their units, then the rows.
#include "cli/tool_error.h"
#include "export/csv_field.h"
#include "export/export_tables.h"
#include "records/new_file.h"

namespace kem::app {

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

namespace {

std::string cell_text(const Cell& cell) {
  return is_number(cell) ? number_text(std::get<double>(cell))
                         : csv_field(std::get<std::string>(cell));
}

}  // namespace

std::vector<std::filesystem::path> write_csv_tables(const ResultsTables& results,
                                                    const std::filesystem::path& out_dir) {
  std::vector<std::filesystem::path> written;
  std::vector<Table> tables = results.tables();
  tables.push_back(run_info_table(results.run()));
  for (const Table& table : tables) {
    std::filesystem::path path = out_dir / (table.name + ".csv");
    std::string out;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      if (c > 0) out += ',';
      out += csv_field(header_text(table.columns[c]));
    }
    out += '\n';
    for (const auto& row : table.rows) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0) out += ',';
        out += cell_text(row[c]);
      }
      out += '\n';
    }
    // Under a temporary name, then renamed into place: never a partial file, never
    // through a link.
    if (std::string error = records::write_whole_file(path, out); !error.empty())
      throw ToolError(error);
    written.push_back(path);
  }
  return written;
}

}  // namespace kem::app
