#pragma once
// Output: one write statement renders a format with its values into records appended to
// the unit's buffer; every record ends with CR LF. The buffer goes to the file when it
// grows large and when the unit is closed or destroyed, so what was written before a
// fatal stop stays in the file.
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>

#include "records/format.h"
#include "records/value.h"

namespace kem::records {

// Renders one write statement into `out` (records ended with CR LF). The one place that
// knows the output editing rules.
void render(const Format& format, std::span<const Value> values, std::string& out);

class OutputUnit {
 public:
  OutputUnit() = default;
  ~OutputUnit();
  OutputUnit(const OutputUnit&) = delete;
  OutputUnit& operator=(const OutputUnit&) = delete;

  // Creates or replaces the file; an unwritable file is an InputError naming it.
  void open(const std::filesystem::path& path, std::string display_name);
  // Writes the buffer out and closes the file; closing a unit never opened does nothing.
  void close();
  bool is_open() const { return file_ != nullptr; }

  void write(const Format& format, std::initializer_list<Value> values) {
    write(format, std::span<const Value>(values.begin(), values.size()));
  }
  void write(const Format& format, std::span<const Value> values);

  // Everything written so far and still buffered (tests and in-memory use).
  const std::string& buffer() const { return buffer_; }

 private:
  void flush();
  std::FILE* file_ = nullptr;
  std::string display_name_;
  std::string buffer_;
};

}  // namespace kem::records
