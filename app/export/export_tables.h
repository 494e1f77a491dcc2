// The tables of a results file written for other tools: one CSV file per table, one JSON
// file, or one spreadsheet workbook with a sheet per table.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "results/results_file.h"

namespace kem::app {

enum class ExportFormat { csv, json, xlsx };

// "csv", "json", "xlsx"; a ToolError for anything else.
ExportFormat parse_export_format(std::string_view name);

// A header cell: the column's name and, when it has one, its unit in brackets.
std::string header_text(const Column& column);
// A number as the shortest text that reads back to the same value; NaN and infinities
// as "NaN", "Infinity" and "-Infinity".
std::string number_text(double value);

// The run (title, location, years, nuclides) and where its results come from (the run
// record's version, end of run and digests, and the version that exported them), as a
// table of items and values: run_info.csv, the workbook's sheet "run_info".
Table run_info_table(const RunInfo& run);

// Writes into `out_dir` and returns the paths of the files written: <table>.csv for each
// table and run_info.csv, KEM.json, or KEM.xlsx. export_tables makes `out_dir` when it is
// missing (not its parents) and refuses one that is a link or not a directory. A ToolError
// when a file cannot be written.
std::vector<std::filesystem::path> write_csv_tables(const ResultsTables& results,
                                                    const std::filesystem::path& out_dir);
std::filesystem::path write_json_tables(const ResultsTables& results,
                                        const std::filesystem::path& out_dir);
std::filesystem::path write_xlsx_workbook(const ResultsTables& results,
                                          const std::filesystem::path& out_dir);

// DIR/export, the directory an export writes into by default: made when missing; a
// ToolError when a link or anything but a directory stands at its name (a link would send
// the files elsewhere).
std::filesystem::path default_export_directory(const std::filesystem::path& run_directory);

// The names of the files an export of `results` in `format` writes into its directory.
std::vector<std::string> export_file_names(const ResultsTables& results, ExportFormat format);

// Writes the export into `out_dir` with its manifest (export/export_manifest.h): removes
// the files of the earlier exports there that this one replaces, and refuses to write
// over a file no manifest lists unless `force`. `run_directory` is named in the
// manifest.
std::vector<std::filesystem::path> export_tables(const ResultsTables& results, ExportFormat format,
                                                 const std::filesystem::path& out_dir, bool force,
                                                 const std::filesystem::path& run_directory);

}  // namespace kem::app
