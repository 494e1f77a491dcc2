// The manifest of an export directory, export-manifest.json: the files the exports there
// wrote, format by format, with the run each one read. An export replaces exactly the
// files the manifest lists as an earlier export's: it removes those it does not write
// again (radon_annual.csv of an earlier deck with a radon group), and those of another
// format unless they were exported from this same run (the CSV tables stay beside
// KEM.json of the same run, never beside that of a later one). A file the manifest does
// not list is never removed, and one at a name the export writes is refused unless
// --force.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kem::app {

inline constexpr const char* kExportManifestName = "export-manifest.json";

// One export's entry: its format, the run it read and the files it wrote.
struct ExportEntry {
  std::string format;              // "csv", "json", "xlsx"
  std::string run;                 // the run's end and results digest; empty when unknown
  std::vector<std::string> files;  // names in the export directory
};

// An export into `out` about to write the files of `entry`.
class ExportManifest {
 public:
  // Reads the manifest of earlier exports in `out`. A ToolError (status 1) when a file,
  // link or anything else stands at one of the entry's names and no manifest lists it,
  // unless `force`; and when the manifest cannot be read as one an export writes (nothing
  // then says which files are the exports'). Then writes the manifest with the new entry
  // among the earlier ones, so that an export cut short leaves all its files known.
  ExportManifest(const std::filesystem::path& out, ExportEntry entry, bool force);

  // Once every file of the entry is written: removes the files of the earlier exports
  // this one replaces that it did not write again, and writes the manifest of what stays.
  void complete(const std::filesystem::path& run_directory);

 private:
  std::filesystem::path out_;
  ExportEntry entry_;
  std::vector<ExportEntry> earlier_;
};

}  // namespace kem::app
