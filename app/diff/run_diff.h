// Two run directories compared: the deck fields that differ, then the results values that
// differ beyond a relative tolerance, table by table, the largest change first.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kem::app {

struct FieldDifference {
  std::string field;    // the deck field table's name: "hydraulic_conductivity"
  std::string nuclide;  // the nuclide of a nuclide card's field; "" for a run-wide field
  std::string unit;     // "m/yr", "-" for a pure number, "" for a text
  std::string a;        // the value in each deck as read; "(none)" for a nuclide only
  std::string b;        // one deck holds
};

struct ValueDifference {
  std::string table;  // "annual_transport"
  std::string row;    // the row's labels: "year 12, CS-137"
  std::string column;
  std::string unit;
  double a = 0.0;
  double b = 0.0;
  double relative = 0.0;  // |b - a| / max(|a|, |b|)
};

struct RunDifferences {
  std::vector<FieldDifference> fields;  // in deck order
  std::vector<ValueDifference> values;  // by table, the largest relative change first
  // What could not be compared, said as it stands: a directory without results, results
  // that do not belong to their deck, tables whose rows differ.
  std::vector<std::string> notes;
  bool equal() const { return fields.empty() && values.empty() && notes.empty(); }
};

// Compares the run directories `a` and `b`. A deck that cannot be read is a ToolError of
// status 2; results that cannot be compared are notes.
RunDifferences diff_runs(const std::filesystem::path& a, const std::filesystem::path& b,
                         double relative_tolerance);

// The differences as the tool prints them.
std::string diff_text(const RunDifferences& d, const std::filesystem::path& a,
                      const std::filesystem::path& b, double relative_tolerance);

}  // namespace kem::app
