#include "records/input_unit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "records/errors.h"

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
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failed = true;
      break;
    }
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
  text.shrink_to_fit();
  return text;
}

void InputUnit::open(const std::filesystem::path& path, std::string display_name) {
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
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    if (end > start && text[end - 1] == '\r') --end;
    lines_.emplace_back(text, start, end - start);
    start = next;
  }
  text_ = std::move(text);
  open_ = true;
}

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
  if (column + width <= line.size()) return line.substr(column, width);
  padded.assign(width, ' ');
  if (column < line.size()) padded.replace(0, line.size() - column, line.substr(column));
  return padded;
}

}  // namespace

bool InputUnit::read(const Format& format, std::span<const Target> targets) {
  if (!open_ || next_ >= lines_.size()) return false;
  const std::vector<FormatItem>& items = format.items();
  const int count = static_cast<int>(items.size());
  std::string_view line = lines_[next_++];
  std::size_t column = 0;
  std::size_t next_target = 0;
  int scale = 0;
  int repeats_left[16];
  int depth = 0;
  bool took_target = false;
  std::string padded;
  std::string why;

  auto next_record = [&]() {
    if (next_ >= lines_.size())
      throw InputError(display_name_ + ": line " + std::to_string(lines_.size() + 1) +
                       ": the file ends inside a record group of " +
                       std::to_string(targets.size()) + " values");
    line = lines_[next_++];
    column = 0;
  };
  auto fail = [&](std::size_t width) {
    throw InputError(display_name_ + ": line " + std::to_string(next_) + ", columns " +
                     std::to_string(column + 1) + "-" + std::to_string(column + width) + ": " +
                     why);
  };

  int i = 0;
  for (;;) {
    if (i == count) {
      if (next_target == targets.size() || !took_target) return true;
      next_record();
      took_target = false;
      i = format.reversion_point();
      continue;
    }
    const FormatItem& item = items[static_cast<std::size_t>(i)];
    switch (item.kind) {
      case FormatItem::Kind::literal:
        column += item.text.size();
        break;
      case FormatItem::Kind::skip:
        column += static_cast<std::size_t>(item.width);
        break;
      case FormatItem::Kind::slash:
        next_record();
        break;
      case FormatItem::Kind::scale:
        scale = item.scale;
        break;
      case FormatItem::Kind::data: {
        if (next_target == targets.size()) return true;
        const Target& target = targets[next_target++];
        took_target = true;
        using Edit = FormatItem::Edit;
        if (item.edit == Edit::A) {
          if (target.kind() != Target::Kind::text)
            throw std::invalid_argument("format \"" + std::string(format.text()) +
                                        "\": A descriptor for a number");
          const std::size_t size = target.size();
          const std::size_t width = item.width > 0 ? static_cast<std::size_t>(item.width) : size;
          const std::string_view f = field_of(line, column, width, padded);
          char* dest = static_cast<char*>(target.pointer());
          // Fortran's rule: a wider field gives its rightmost characters, a narrower
          // one is padded with blanks.
          if (width >= size) {
            std::memcpy(dest, f.data() + (width - size), size);
          } else {
            std::memcpy(dest, f.data(), width);
            std::memset(dest + width, ' ', size - width);
          }
          column += width;
          break;
        }
        const std::size_t width = static_cast<std::size_t>(item.width);
        const std::string_view f = field_of(line, column, width, padded);
        if (item.edit == Edit::I) {
          if (target.kind() != Target::Kind::integer)
            throw std::invalid_argument("format \"" + std::string(format.text()) +
                                        "\": I descriptor for a target that is no integer");
          if (!read_integer_field(f, *static_cast<int*>(target.pointer()), why)) fail(width);
        } else {
          if (target.kind() != Target::Kind::real)
            throw std::invalid_argument("format \"" + std::string(format.text()) +
                                        "\": real descriptor for a target that is no real");
          if (!read_real_field(f, item.digits, scale, *static_cast<float*>(target.pointer()), why))
            fail(width);
        }
        column += width;
        break;
      }
      case FormatItem::Kind::group_begin:
        repeats_left[depth++] = item.repeat;
        break;
      case FormatItem::Kind::group_end:
        if (--repeats_left[depth - 1] > 0) {
          i = item.partner + 1;
          continue;
        }
        --depth;
        break;
    }
    ++i;
  }
}

void InputUnit::read_required(const Format& format, std::span<const Target> targets,
                              std::string_view what) {
  if (!read(format, targets))
    throw InputError(display_name_ + ": line " + std::to_string(lines_.size() + 1) + ": " +
                     std::string(what));
}

}  // namespace kem::records
