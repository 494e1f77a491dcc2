/*
 * Loads a file into memory, splits it into lines and reads typed values from them under a format.
 * A single position in the line list serves both plain line reading and formatted reads, so the
 * two can be mixed. For a formatted read, a visitor takes the next line and the shared format walk
 * drives it: it moves a column, cuts out fields and stores the converted values in the caller's
 * targets. Since the position already stands after the current line, it doubles as that line's
 * 1-based number in error messages.
 */
#include "records/input_unit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "records/errors.h"
#include "records/format_walk.h"

namespace kem::records {

std::string read_input_file(const std::filesystem::path& path, const std::string& display_name) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw InputError(display_name + ": cannot open the file");
  std::string text;
  // Room for the bound at once: the pages are touched only as they fill, and the text is
  // never copied as it grows.
  text.reserve(kInputFileLimit + 1);
  char chunk[1 << 16];
  bool failed = false;
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A signal interrupted the call before any byte was transferred, so repeating it loses
    // nothing.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Remembered and thrown after the loop, so that the descriptor is closed first.
      failed = true;
      break;
    }
    // Only a count of 0 ends the file; a pipe may well deliver less than a full chunk before that.
    if (got == 0) break;
    // One byte past the bound tells a larger file; nothing more is read.
    if (text.size() + static_cast<std::size_t>(got) > kInputFileLimit) {
      ::close(fd);
      throw InputError(display_name + ": larger than 64 MiB, the most an input file may hold");
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (failed) throw InputError(display_name + ": cannot read the file");
  // Asks to give back the unused part of the 64 MiB reserved above, since the unit keeps this
  // text.
  text.shrink_to_fit();
  return text;
}

void InputUnit::open(const std::filesystem::path& path, std::string display_name) {
  // Read before anything in the unit changes: if this throws, the file opened earlier stays open
  // at its position.
  std::string text = read_input_file(path, display_name);
  open_text(std::move(text), std::move(display_name));
}

void InputUnit::open_text(std::string text, std::string display_name) {
  close();
  display_name_ = std::move(display_name);
  // Lines end with LF or CR LF; a last line without its line end still counts.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The next start is fixed before end is moved back over a CR. For a CR LF b, end is 2 and next
    // is 3; the line is a, and b follows from 3. A final line end adds no empty line.
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    if (end > start && text[end - 1] == '\r') --end;
    // Each line is a copy of its own, so moving the text into the unit afterwards leaves the lines
    // valid.
    lines_.emplace_back(text, start, end - start);
    start = next;
  }
  text_ = std::move(text);
  open_ = true;
}

// Views handed out by next_line point into the lines and end here. The display name and the text
// stay.
void InputUnit::close() {
  lines_.clear();
  next_ = 0;
  open_ = false;
}

bool InputUnit::next_line(std::string_view& line) {
  if (next_ >= lines_.size()) return false;
  line = lines_[next_++];
  return true;
}

void InputUnit::rewind() {
  next_ = 0;
}

namespace {

// The columns [column, column + width) of a line; beyond its end they read as blanks.
std::string_view field_of(std::string_view line, std::size_t column, std::size_t width,
                          std::string& padded) {
  // The result points into the line or into padded, so it holds only until padded is used for the
  // next field. With the line abc, column 1 and width 4, the field is bc and two blanks; a column
  // past the end gives blanks alone.
  if (column + width <= line.size()) return line.substr(column, width);
  padded.assign(width, ' ');
  if (column < line.size()) padded.replace(0, line.size() - column, line.substr(column));
  return padded;
}

// One read statement's fields taken from the unit's lines: literals and nX move the
// column, a slash and format reversion go on to the next record.
class ReadFields {
 public:
  // Takes the first line at once, so the caller must have checked that one is left. The position
  // is the unit's own, held by reference, and a read without targets still uses up a line.
  ReadFields(const Format& format, std::span<const Target> targets,
             const std::vector<std::string>& lines, std::size_t& next,
             const std::string& display_name)
      : format_(format),
        targets_(targets),
        lines_(lines),
        next_(next),
        display_name_(display_name),
        line_(lines[next++]) {}

  // The literal's text is not compared with the input; its columns are just passed over.
  void literal(const FormatItem& item) { column_ += item.text.size(); }
  void skip(const FormatItem& item) { column_ += static_cast<std::size_t>(item.width); }
  void slash() { next_record(); }
  void reversion() { next_record(); }
  void data(const FormatItem& item, std::size_t index, int scale) {
    const Target& target = targets_[index];
    using Edit = FormatItem::Edit;
    if (item.edit == Edit::A) {
      if (target.kind() != Target::Kind::text) wrong_target("A descriptor for a number");
      const std::size_t size = target.size();
      // A bare A has width 0 and takes as many columns as the target holds.
      const std::size_t width = item.width > 0 ? static_cast<std::size_t>(item.width) : size;
      const std::string_view f = field_of(line_, column_, width, padded_);
      char* dest = static_cast<char*>(target.pointer());
      // Fortran's rule: a wider field gives its rightmost characters, a narrower
      // one is padded with blanks.
      if (width >= size) {
        // With A8 and a target of 4, ABCDEFGH stores EFGH. Exactly size characters are written,
        // with no terminating null.
        std::memcpy(dest, f.data() + (width - size), size);
      } else {
        std::memcpy(dest, f.data(), width);
        std::memset(dest + width, ' ', size - width);
      }
      column_ += width;
      return;
    }
    const std::size_t width = static_cast<std::size_t>(item.width);
    const std::string_view f = field_of(line_, column_, width, padded_);
    if (item.edit == Edit::I) {
      if (target.kind() != Target::Kind::integer)
        wrong_target("I descriptor for a target that is no integer");
      // The kind was checked above, which is what makes the cast of the untyped pointer valid.
      if (!read_integer_field(f, *static_cast<int*>(target.pointer()), why_)) fail(width);
    } else {
      if (target.kind() != Target::Kind::real)
        wrong_target("real descriptor for a target that is no real");
      if (!read_real_field(f, item.digits, scale, *static_cast<float*>(target.pointer()), why_))
        fail(width);
    }
    // The column moves only after the field was read, so that fail still sees where the field
    // begins.
    column_ += width;
  }

 private:
  // A slash after the last value also comes here, so a format such as (I5/) needs a second line
  // even for one value.
  void next_record() {
    if (next_ >= lines_.size())
      throw InputError(display_name_ + ": line " + std::to_string(lines_.size() + 1) +
                       ": the file ends inside a record group of " +
                       std::to_string(targets_.size()) + " values");
    line_ = lines_[next_++];
    column_ = 0;
  }
  [[noreturn]] void fail(std::size_t width) const {
    // Columns are reported 1-based and inclusive: column_ 10 and width 5 give 11 to 15. Targets
    // filled earlier in the statement keep their new values.
    throw InputError(display_name_, static_cast<int>(next_), static_cast<int>(column_ + 1),
                     static_cast<int>(column_ + width), why_);
  }
  // A mismatch of descriptor and target is the calling code's error, not the file's, hence a
  // different exception type.
  [[noreturn]] void wrong_target(const char* what) const {
    throw std::invalid_argument("format \"" + std::string(format_.text()) + "\": " + what);
  }

  const Format& format_;
  std::span<const Target> targets_;
  const std::vector<std::string>& lines_;
  std::size_t& next_;  // the unit's next line
  const std::string& display_name_;
  std::string_view line_;
  std::size_t column_ = 0;
  std::string padded_;
  std::string why_;
};

}  // namespace

bool InputUnit::read(const Format& format, std::span<const Target> targets) {
  if (!open_ || next_ >= lines_.size()) return false;
  ReadFields fields(format, targets, lines_, next_, display_name_);
  walk_format(format, targets.size(), fields);
  return true;
}

void InputUnit::read_required(const Format& format, std::span<const Target> targets,
                              std::string_view what) {
  // Reached for a unit that is not open as well as at the end of the file. The line named is the
  // one after the last, where the record was expected.
  if (!read(format, targets))
    throw InputError(display_name_, static_cast<int>(lines_.size() + 1), std::string(what));
}

}  // namespace kem::records
