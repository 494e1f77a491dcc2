#pragma once
// Input: a file read record by record under a format. LF and CR LF line ends read the
// same; columns beyond the end of a short line read as blanks. A field that cannot be
// read raises an InputError that names the file, the line, the columns and the text.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/format.h"

namespace kem::records {

// Where a read statement puts one field.
class Target {
 public:
  enum class Kind { integer, real, text };
  Target(int& v) : kind_(Kind::integer), p_(&v) {}  // NOLINT(runtime/explicit)
  Target(float& v) : kind_(Kind::real), p_(&v) {}   // NOLINT
  // Text: the field's characters, padded with blanks or cut to `size`.
  Target(char* buf, std::size_t size) : kind_(Kind::text), p_(buf), size_(size) {}
  Kind kind() const { return kind_; }
  void* pointer() const { return p_; }
  std::size_t size() const { return size_; }

 private:
  Kind kind_;
  void* p_;
  std::size_t size_ = 0;
};

// The most an input file (a deck, a climate file) may hold: 64 MiB.
inline constexpr std::size_t kInputFileLimit = std::size_t{64} << 20;

// Reads a file whole, once (a pipe works), at most kInputFileLimit bytes: a missing,
// unreadable or larger file is an InputError naming it by `display_name`.
std::string read_input_file(const std::filesystem::path& path, const std::string& display_name);

class InputUnit {
 public:
  InputUnit() = default;
  // Opens an existing file (read_input_file); a missing, unreadable or too large file is an
  // InputError naming it.
  void open(const std::filesystem::path& path, std::string display_name);
  // Opens the bytes of a file that its caller has read already.
  void open_text(std::string text, std::string display_name);
  void close();
  bool is_open() const { return open_; }

  // The next line as it stands (without its line end), or false at the end of the file.
  bool next_line(std::string_view& line);
  void rewind();

  // One read statement: false (and nothing consumed) when the file is already at its
  // end; throws InputError for a field that cannot be read, and for a file that ends
  // inside a statement that spans several records.
  bool read(const Format& format, std::span<const Target> targets);
  bool read(const Format& format, std::initializer_list<Target> targets) {
    return read(format, std::span<const Target>(targets.begin(), targets.size()));
  }
  // As read, but the end of the file is an InputError: "<file>: line <n>: <what>",
  // for example what = "the deck ends before the risk cards of nuclide 3".
  void read_required(const Format& format, std::span<const Target> targets, std::string_view what);
  void read_required(const Format& format, std::initializer_list<Target> targets,
                     std::string_view what) {
    read_required(format, std::span<const Target>(targets.begin(), targets.size()), what);
  }

  const std::string& display_name() const { return display_name_; }
  // Number of the last line read (1-based; 0 before the first).
  int line_number() const { return static_cast<int>(next_); }
  // The file's bytes as read; they stay after the unit is closed, until it is opened again.
  const std::string& text() const { return text_; }
  // Every line of the file as it stands (without line ends).
  std::span<const std::string> lines() const { return lines_; }

 private:
  std::string display_name_;
  std::vector<std::string> lines_;
  std::string text_;
  std::size_t next_ = 0;
  bool open_ = false;
};

// Reads one field's text as a number under Iw (is_integer) or Fw.d/Ew.d with the scale
// factor in force. Returns false when the text is not a number or lies outside the range
// of single precision; `why` receives the reason ("cannot read ... as a number").
bool read_integer_field(std::string_view field, int& value, std::string& why);
bool read_real_field(std::string_view field, int digits, int scale, float& value, std::string& why);

}  // namespace kem::records
